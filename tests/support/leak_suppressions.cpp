// Leaks the sanitizer build is not to report in the tests: fontconfig, through
// which the plots find the nearest font when DejaVu Sans is missing, loses a
// little of its configuration when it first reads it. That is its own, and
// once a process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
