#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// A process's resident memory in KiB, as the kernel accounts it, or -1 if it cannot be read.
// Shared by the benchmarks and the real-window tests.
inline long ResidentKiB(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}
