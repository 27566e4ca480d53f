# Sourced by ./test.sh --sanitize: how the sanitized suite runs.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# detect_leaks: a leak fails the test that made it.
# No strict_string_checks: it takes strndup of an unterminated buffer for a fault, which it is
# not, and libVLC's stream probes do just that.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
# Any undefined behaviour stops the process (the build also says -fno-sanitize-recover).
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
