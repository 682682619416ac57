/* Box2D times every island of every step with gettimeofday for a profile the game never reads; on
   a crowded field those reads were a tenth of a headless run. Defined in the program, this takes
   the place of the C library's gettimeofday for every caller and reads the kernel's coarse clock:
   the same wall time, to a few milliseconds, at a fifth of the cost. Nothing in the game needs the
   wall clock finer than that (its own timing uses the monotonic clock). */
#include <sys/time.h>
#include <time.h>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__)

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
    struct timespec ts;
    (void)tz;
    if (clock_gettime(CLOCK_REALTIME_COARSE, &ts) != 0) return -1;
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = (suseconds_t)(ts.tv_nsec / 1000);
    return 0;
}
#endif
