// The floors bench-tools-speed.py sets zeph-bench beside: the least each of
// its jobs could cost, written as plainly as C allows.
//   bench-floors fork N JOBS [ARG...]   N processes that end at once, JOBS at a time
//                                       (ARG: the runner's script names, so that
//                                       the floor's process is as large)
//   bench-floors print N                a picture written as 64 lines of text N times
//   bench-floors serve                  answers each line of standard input with a
//                                       picture as a JSON line of 64 strings
//   bench-floors ask N PROGRAM [ARG...] asks PROGRAM for N pictures five times, one
//                                       line at a time, then N at once, and prints the
//                                       microseconds of the best round trip and the
//                                       server's processor time an answer asked at once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Width = 114;
constexpr int Height = 64;
constexpr int Bytes = Width * Height / 8;

// A picture's bytes: eight rows a band, a bit a row.
void Picture(unsigned char* frame) {
    unsigned seed = 12345;
    for (int i = 0; i < Bytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        frame[i] = static_cast<unsigned char>(seed >> 16);
    }
}

// Row y of the picture as Width characters: eight at a time, a row's bit of
// eight neighbouring bytes in eight byte lanes ('.' less one step is '#').
char* Row(const unsigned char* frame, int y, char* out) {
    const unsigned char* band = frame + (y / 8) * Width;
    const unsigned shift = static_cast<unsigned>(y % 8);
    constexpr std::uint64_t Lanes = 0x0101010101010101ull;
    int x = 0;
    for (; x + 8 <= Width; x += 8, out += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, band + x, 8);
        const std::uint64_t chars = Lanes * '.' - ((bytes >> shift) & Lanes) * ('.' - '#');
        std::memcpy(out, &chars, 8);
    }
    for (; x < Width; ++x)
        *out++ = (band[x] >> shift) & 1 ? '#' : '.';
    return out;
}

int Fork(int n, int jobs) {
    int running = 0;
    int started = 0;
    while (started < n || running > 0) {
        for (; running < jobs && started < n; ++started, ++running) {
            const pid_t pid = fork();
            if (pid == 0) _exit(0);
            if (pid < 0) return 1;
        }
        int status = 0;
        if (wait(&status) > 0) --running;
    }
    return 0;
}

int Print(long n) {
    unsigned char frame[Bytes];
    Picture(frame);
    char text[(Width + 1) * Height];
    // Written through a buffer as large as the bench's.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    for (long i = 0; i < n; ++i) {
        frame[i % Bytes] ^= 1;
        char* out = text;
        for (int y = 0; y < Height; ++y) {
            out = Row(frame, y, out);
            *out++ = '\n';
        }
        std::fwrite(text, 1, sizeof text, stdout);
    }
    return 0;
}

int Serve() {
    unsigned char frame[Bytes];
    Picture(frame);
    char in[1 << 16];
    std::size_t held = 0;
    char answer[16384];
    for (;;) {
        const ssize_t n = read(0, in + held, sizeof in - held);
        if (n <= 0) return 0;
        held += static_cast<std::size_t>(n);
        char* start = in;
        for (char* feed;
             (feed = static_cast<char*>(std::memchr(start, '\n', held - (start - in)))) != nullptr;
             start = feed + 1) {
            *feed = '\0';
            // The request's id, as the answer repeats it.
            const char* id = std::strstr(start, "\"id\":");
            const long number = id != nullptr ? std::strtol(id + 5, nullptr, 10) : 0;
            char* out = answer + std::snprintf(answer, 64, "{\"id\":%ld,\"ok\":true,\"lcd\":[", number);
            for (int y = 0; y < Height; ++y) {
                if (y > 0) *out++ = ',';
                *out++ = '"';
                out = Row(frame, y, out);
                *out++ = '"';
            }
            std::memcpy(out, "]}\n", 3);
            out += 3;
            if (write(1, answer, static_cast<std::size_t>(out - answer)) != out - answer) return 1;
        }
        held -= static_cast<std::size_t>(start - in);
        std::memmove(in, start, held);
    }
}

struct Server {
    pid_t pid = -1;
    int in = -1;                  // its standard input
    std::FILE* answers = nullptr; // its standard output
};

Server StartServer(char** command) {
    int toServer[2];
    int fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toServer[0], 0);
        dup2(fromServer[1], 1);
        close(toServer[1]);
        close(fromServer[0]);
        execvp(command[0], command);
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    return Server{pid, toServer[1], fdopen(fromServer[0], "r")};
}

// Ends the server's input; its processor time in microseconds once it ended.
double EndServer(Server& server) {
    close(server.in);
    int status = 0;
    rusage usage{};
    wait4(server.pid, &status, 0, &usage);
    std::fclose(server.answers);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

std::string Request(long i) {
    return "{\"id\": " + std::to_string(i) + ", \"request\": \"lcd\"}\n";
}

// Asks the server for a picture n times, one at a time, in five rounds,
// then n times at once from a process of its own (so that neither side
// waits for the other a request at a time); prints the best round trip in
// microseconds and the server's processor time an answer when asked at once.
int Ask(long n, char** command) {
    Server one = StartServer(command);
    if (one.pid < 0) return 1;
    char* line = nullptr;
    std::size_t size = 0;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < n; ++i) {
            const std::string request = Request(i);
            if (write(one.in, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
                return 1;
            if (getline(&line, &size, one.answers) < 0) return 1;
        }
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
            static_cast<double>(n);
        if (us < best) best = us;
    }
    if (std::strstr(line, "\"lcd\":[\"") == nullptr) {
        std::fprintf(stderr, "bench-floors: not a picture: %.80s\n", line);
        return 1;
    }
    EndServer(one);

    Server many = StartServer(command);
    if (many.pid < 0) return 1;
    const pid_t writer = fork();
    if (writer == 0) {
        std::string requests;
        for (long i = 0; i < n; ++i)
            requests += Request(i);
        _exit(write(many.in, requests.data(), requests.size()) == static_cast<ssize_t>(requests.size()) ? 0
                                                                                                        : 1);
    }
    long got = 0;
    for (; got < n && getline(&line, &size, many.answers) >= 0; ++got) {
    }
    waitpid(writer, nullptr, 0);
    const double cpu = EndServer(many);
    std::free(line);
    if (got != n) return 1;
    std::printf("%.3f %.3f\n", best, cpu / static_cast<double>(n));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "fork" && argc >= 4) return Fork(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "print" && argc == 3) return Print(std::atol(argv[2]));
    if (mode == "serve" && argc == 2) return Serve();
    if (mode == "ask" && argc >= 4) return Ask(std::atol(argv[2]), argv + 3);
    std::fprintf(stderr,
                 "usage: bench-floors fork N JOBS [ARG...] | print N | serve | ask N PROGRAM [ARG...]\n");
    return 2;
}
