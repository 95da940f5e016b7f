// Owns a shared precompiled header (see CMakeLists.txt beside this file); holds no code.
