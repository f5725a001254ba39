// Leaks inside libraries the programs use, which no caller can free: the leak checker of sanitized
// builds ignores these and nothing else. One list for every sanitized program (the runtime reads a
// single definition), linked into each through rtl.
extern "C" const char* __lsan_default_suppressions() {
  return
      // fontconfig keeps a few hundred bytes from its initialisation unreachable until FcFini, which
      // cannot run safely while cached fonts live.
      "leak:libfontconfig.so\n";
}
