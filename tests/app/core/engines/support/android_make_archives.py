#!/usr/bin/python3
"""Writes the platform-tools test archives into the folder given as the only argument."""
import os
import sys
import zipfile

FOLDER = sys.argv[1]


def adb_script(body):
    return "#!/bin/sh\n" + body + "\n"


def write(name, entries):
    with zipfile.ZipFile(os.path.join(FOLDER, name), "w") as archive:
        archive.writestr(zipfile.ZipInfo("platform-tools/"), "")
        for entry_name, content, mode in entries:
            info = zipfile.ZipInfo(entry_name)
            info.create_system = 3
            info.external_attr = mode << 16
            archive.writestr(info, content)


def answering(mark):
    return adb_script('if [ "$1" = version ]; then echo "Android Debug Bridge version 1.0.41 %s"; exit 0; fi\nexit 1' % mark)


FILE = 0o100755
LINK = 0o120777
write("good-first.zip", [("platform-tools/adb", answering("first"), FILE),
                         ("platform-tools/NOTICE.txt", "notice", 0o100644)])
# An adb that also lists one authorised phone, for installs that end with the phone adopted.
PHONE = adb_script("""case "$1" in
version) echo "Android Debug Bridge version 1.0.41 phone"; exit 0;;
devices) printf 'List of devices attached\\nR58M12ABC\\tdevice usb:1-1 product:a52q model:SM_A525F\\n'; exit 0;;
-s) case "$*" in *getprop*) printf 'M=SM-A525F\\nV=14\\nN=1\\n';; esac; exit 0;;
esac
exit 1""")
write("with-phone.zip", [("platform-tools/adb", PHONE, FILE)])
write("good-second.zip", [("platform-tools/adb", answering("second"), FILE)])
write("failing-version.zip", [("platform-tools/adb", adb_script("exit 3"), FILE)])
write("hanging-version.zip", [("platform-tools/adb", adb_script("exec sleep 30"), FILE)])
write("no-adb.zip", [("platform-tools/fastboot", answering("fastboot"), FILE)])
write("dotdot.zip", [("platform-tools/adb", answering("x"), FILE), ("platform-tools/../../evil", "x", FILE)])
write("absolute.zip", [("platform-tools/adb", answering("x"), FILE), ("/tmp/quillo-test-evil", "x", FILE)])
write("backslash.zip", [("platform-tools\\adb", answering("x"), FILE)])
write("symlink.zip", [("platform-tools/adb", "/bin/true", LINK)])
with open(os.path.join(FOLDER, "corrupt.zip"), "wb") as corrupt:
    corrupt.write(b"PK\x03\x04 this is not a whole archive" * 10)
