// The svc-server command: the online services' test server on 127.0.0.1, for trying the client by hand.
// Prints each request on standard output; runs until interrupted.
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/svc-server/SvcServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns the command line into calls on one CSvcServer, starts it and polls it until a signal asks
// for the end. Options take effect in the order given, but the port is only noted while the loop
// runs, so the server starts once, after the whole command line has been accepted. The first
// refused option or failed load ends the run before that start. A failed load or start gives exit
// status 1, an interrupted run 0.
static const char kUsage[] =
    "usage: svc-server --port P [--replies FILE] [--static PATH FILE]... [--delay-ms N] [--chunked]\n"
    "                  [--close-after N] [--status N] [--file ITEM PATH]... [--tls CERT KEY]\n"
    "       svc-server --help | --version\n"
    "Listens on 127.0.0.1:P (0 picks a port, named on standard error), prints \"REQ METHOD PATH DECODED\"\n"
    "for each request and answers from the lines \"FUNCTION REPLY\" of FILE (text, at most 1 MiB; others get an HTML page\n"
    "with status 404); --status answers those lines with HTTP status N (100 to 599) instead of 200.\n"
    "FUNCTION:FIELD answers only the requests of FUNCTION that hold FIELD (before the plain FUNCTION line);\n"
    "a REPLY ending in @file:PATH sends the bytes of PATH there (files at most 64 MiB). --static answers a GET of PATH (any query)\n"
    "with the bytes of FILE as text/xml. --file answers a download (function 5) of ITEM with \"s|\" and the\n"
    "bytes of PATH. Passwords are printed as ***; an upload prints \"VIDEO LEN CRC32\" (its file inflated) or\n"
    "\"VIDEO BAD REASON\", a keep-alive \"KEEPALIVE UID\". --tls serves TLS with the certificate chain of the\n"
    "PEM file CERT and its private key KEY, each text of at most 1 MiB (a handshake the client breaks off\n"
    "prints \"TLS REFUSED\").\n";

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; volatile makes the loop in main read it afresh each time.
static volatile sig_atomic_t s_stop = 0;

static void Stop(int) { s_stop = 1; }

// Takes the text only if strtol used it to its end: "80x" stops at the x and is refused. The test
// for an empty text is needed because strtol would give 0 there with nothing left over. An
// overflowing number comes back as the limit of long, which lies outside the ranges used here.
// value is written only on success.
static bool ReadNumber(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    long number = strtol(text, &end, 10);
    if (!*text || *end || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

int main(int argc, char** argv) {
    int started = ToolCli::Start("svc-server", kUsage, argc, argv);
    if (started >= 0)
        return started;
    CSvcServer server;
    std::string error;
    // -1 means that no --port was seen; 0 cannot mark that, as it is a valid request for a free
    // port.
    int port = -1;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        int number = 0;
        // A missing or out-of-range value makes the condition false, so the option falls through
        // to the last branch, which names what it needs.
        if (option == "--port" && hasValue && ReadNumber(argv[i + 1], 0, 65535, number)) {
            port = number;
            ++i;
        } else if (option == "--replies" && hasValue) {
            if (!server.LoadReplies(argv[++i], error)) {
                fprintf(stderr, "svc-server: %s\n", error.c_str());
                return 1;
            }
        } else if (option == "--static" && i + 2 < argc) {
            if (!server.LoadStatic(argv[i + 1], argv[i + 2], error)) {
                fprintf(stderr, "svc-server: %s\n", error.c_str());
                return 1;
            }
            // Skips the two values; the loop's own ++i then steps past the option itself.
            i += 2;
        } else if (option == "--file" && i + 2 < argc) {
            if (!server.LoadItem(argv[i + 1], argv[i + 2], error)) {
                fprintf(stderr, "svc-server: %s\n", error.c_str());
                return 1;
            }
            i += 2;
        } else if (option == "--delay-ms" && hasValue && ReadNumber(argv[i + 1], 0, 600000, number)) {
            server.SetDelayMs(number);
            ++i;
        } else if (option == "--close-after" && hasValue && ReadNumber(argv[i + 1], 0, 1 << 30, number)) {
            server.SetCloseAfter(number);
            ++i;
        } else if (option == "--status" && hasValue && ReadNumber(argv[i + 1], 100, 599, number)) {
            server.SetStatus(number);
            ++i;
        } else if (option == "--tls" && i + 2 < argc) {
            if (!server.EnableTls(argv[i + 1], argv[i + 2]))
                return 1;
            i += 2;
        } else if (option == "--chunked") {
            server.SetChunked(true);
        } else {
            return ToolCli::RefuseArgument(argc, argv, i,
                                           {{"--port", "a port from 0 to 65535"},
                                            {"--replies", "a file"},
                                            {"--static", "a PATH and a FILE", 2},
                                            {"--file", "an ITEM and a PATH", 2},
                                            {"--delay-ms", "a delay from 0 to 600000 ms"},
                                            {"--close-after", "a count from 0 to 1073741824"},
                                            {"--status", "an HTTP status from 100 to 599"},
                                            {"--tls", "a CERT and a KEY file", 2}});
        }
    }
    if (port < 0)
        return ToolCli::Refuse("--port is needed");
    if (!server.Start(port))
        return 1;
    // Asks the server for the port, because with --port 0 the variable here is still 0. Standard
    // error keeps this line out of the request log on standard output.
    fprintf(stderr, "svc-server: listening on 127.0.0.1:%d\n", server.Port());
    signal(SIGINT, Stop);
    signal(SIGTERM, Stop);
    server.SetLog(stdout);
    // The flag is looked at between calls, so a signal ends the run once the current Poll has
    // returned.
    while (!s_stop)
        server.Poll(100);
    return 0;
}
