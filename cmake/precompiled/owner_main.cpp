// Owns a shared precompiled header of the test programs (see CMakeLists.txt beside this file); does nothing.
int main()
{
    return 0;
}
