# Read by cpack before it packages: a package is the shipped form, so its app must check the helpers beside it.
if(NOT CPACK_QUILLO_APP_RECORDS_DIGESTS AND NOT "$ENV{QUILLO_PACKAGE_WITHOUT_DIGESTS}")
  message(FATAL_ERROR "This build does not record the helpers' digests in the app. Package a build configured with "
    "-DQUILLO_EMBED_HELPER_HASHES=ON (scripts/package.sh does), or set QUILLO_PACKAGE_WITHOUT_DIGESTS=1 for a "
    "package only meant for testing the packaging.")
endif()
