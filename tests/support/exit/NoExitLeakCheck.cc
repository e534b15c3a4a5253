// Linked only into the test programs that make an OpenGL context. The leak checker
// stops every thread at exit, and now and then its stop crashes ("Tracer caught
// signal 11") while the software driver's threads are winding down; these programs
// run without the exit-time leak check. Without the address sanitizer this is unused.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
