// Runs a command and prints the peak resident set of its process, in bytes, as the
// kernel accounts it once the process has ended. The process is forked from this small
// program, so what it held before its exec is no more than this program's own pages
// (a child forked from a large process, such as a Python interpreter, would count the
// interpreter's resident pages as its own).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zerlo_peak_rss COMMAND [ARGUMENT]...\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("zerlo_peak_rss: fork");
        return 2;
    }
    if (child == 0) {
        execv(argv[1], argv + 1);
        std::perror("zerlo_peak_rss: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("zerlo_peak_rss: wait");
        return 2;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "zerlo_peak_rss: %s did not exit with status 0\n", argv[1]);
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss * 1024L);  // ru_maxrss is in KiB on Linux
    return 0;
}
