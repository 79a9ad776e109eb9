// Fontconfig and Pango keep process-wide font caches that they never free;
// the leak checker of sanitizer builds is told to ignore those, and only
// those, without a list of what it ignored on each exit (a program's
// standard error is part of what its tests check). Linked into every test
// program (the in-process bus-data server draws its images with Cairo too)
// and into sanitizer builds of busrider.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
