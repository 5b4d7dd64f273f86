/* Preloaded (LD_PRELOAD) into a program, refuses every flock() as a file system without locks
   does, so that the programs' ways without the lock can be run for real. */
#include <errno.h>
#include <sys/file.h>

int flock(int fd, int operation) {
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
