// Fontconfig and Pango keep process-wide font caches that they never free;
// the leak checker of sanitizer builds is told to ignore those, and only
// those. Linked into every test program (the in-process bus-data server draws
// its images with Cairo too).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n";
}
