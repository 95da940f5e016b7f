# Sourced by the build scripts: the number of parallel build and test jobs, from QUILLO_JOBS when it is a positive
# whole number, else the number of cores.
quillo_jobs=$(nproc)
if [ -n "${QUILLO_JOBS:-}" ]; then
  if [[ "$QUILLO_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    quillo_jobs=$QUILLO_JOBS
  else
    echo "QUILLO_JOBS must be a positive whole number; using $quillo_jobs" >&2
  fi
fi
