# Fails the test run with the name of what is missing.
message(FATAL_ERROR "${WHAT} is not installed; scripts/install-test-deps.sh installs it")
