/* The floors zeph-line's speed figures are set beside, as plain C with no
 * more work than each job needs (benchmarks/line-speed.sh):
 *   read FILE             read the file through in 128 KiB reads, as cat does
 *   hex DUMP TRACE OUT    parse the dump's hex digit pairs ('#' to the line's
 *                         end a comment) into bytes, then write TRACE's text
 *                         to OUT: what a decode cannot do without
 *   write BYTES OUT       write so many bytes to OUT in 1 MiB writes
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 20];

static int Fail(const char* what) {
    perror(what);
    return 1;
}

static int Copy(int from, int to) {
    for (;;) {
        ssize_t n = read(from, buffer, 128 * 1024);
        if (n < 0) return -1;
        if (n == 0) return 0;
        if (to >= 0 && write(to, buffer, (size_t)n) != n) return -1;
    }
}

static int Hex(const char* dumpPath, const char* tracePath, const char* outPath) {
    static signed char value[256];
    memset(value, -1, sizeof value);
    for (int i = 0; i < 10; ++i) value['0' + i] = (signed char)i;
    for (int i = 0; i < 6; ++i) value['A' + i] = value['a' + i] = (signed char)(10 + i);
    int dump = open(dumpPath, O_RDONLY);
    if (dump < 0) return Fail(dumpPath);
    size_t size = (size_t)lseek(dump, 0, SEEK_END), count = 0;
    lseek(dump, 0, SEEK_SET);
    unsigned char* bytes = malloc(size / 2 + 1);
    int high = -1, comment = 0;
    for (ssize_t n; (n = read(dump, buffer, 128 * 1024)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            const unsigned char c = (unsigned char)buffer[i];
            if (comment) {
                comment = c != '\n';
            } else if (c == '#') {
                comment = 1;
            } else if (value[c] >= 0) {
                if (high < 0) {
                    high = value[c];
                } else {
                    bytes[count++] = (unsigned char)(high * 16 + value[c]);
                    high = -1;
                }
            }
        }
    }
    close(dump);
    int trace = open(tracePath, O_RDONLY);
    int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (trace < 0 || out < 0) return Fail("hex");
    if (Copy(trace, out) != 0 || close(out) != 0) return Fail(outPath);
    fprintf(stderr, "%zu bytes\n", count);
    free(bytes);
    return 0;
}

static int Write(long long total, const char* outPath) {
    for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = "#0123456789\n"[i % 12];
    int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return Fail(outPath);
    while (total > 0) {
        const size_t n = total < (long long)sizeof buffer ? (size_t)total : sizeof buffer;
        if (write(out, buffer, n) != (ssize_t)n) return Fail(outPath);
        total -= (long long)n;
    }
    return close(out) != 0 ? Fail(outPath) : 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "read") == 0) {
        int in = open(argv[2], O_RDONLY);
        return in < 0 || Copy(in, -1) != 0 ? Fail(argv[2]) : 0;
    }
    if (argc == 5 && strcmp(argv[1], "hex") == 0) return Hex(argv[2], argv[3], argv[4]);
    if (argc == 4 && strcmp(argv[1], "write") == 0) return Write(atoll(argv[2]), argv[3]);
    fputs("usage: line-floors read FILE | hex DUMP TRACE OUT | write BYTES OUT\n", stderr);
    return 2;
}
