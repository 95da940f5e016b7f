# Read by cpack before it packages: the package's app must run any device tool QUILLO_IOS_BINARY names, so it records
# no digests of its helpers (dpkg keeps the sums of the installed files).
if(CPACK_QUILLO_APP_RECORDS_DIGESTS)
  message(FATAL_ERROR "This build records the helpers' digests in the app, which then refuses a device tool named by "
    "QUILLO_IOS_BINARY. Package a build configured without -DQUILLO_EMBED_HELPER_HASHES=ON (scripts/package.sh does).")
endif()
