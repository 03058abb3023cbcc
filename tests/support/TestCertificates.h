// Throw-away certificates for the secure-connection tests, made with the openssl program in a
// scratch folder: an authority, servers it signs, and one server signed by itself.
#pragma once

#include "tests/support/ToolRun.h"

#include <string>

// Makes, in dir: ca.pem (the authority), localhost.pem/.key and elsewhere.test.pem/.key (servers of
// those names, signed by the authority) and self.pem/.key (a "localhost" server signed by itself).
// Each certificate lasts two days. True when the program made them all.
inline bool MakeTestCertificates(const std::string& dir) {
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    std::string script = "cd '" + dir + "' && openssl req -x509" + key +
                         " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Eleven Test Authority'";
    for (const char* name : {"localhost", "elsewhere.test"}) {
        const std::string n = name;
        script += " && openssl req -new" + key + " -keyout " + n + ".key -out " + n + ".csr -subj /CN=" + n +
                  " && printf 'subjectAltName=DNS:" + n + "\\nbasicConstraints=CA:FALSE\\n' > " + n + ".ext" +
                  " && openssl x509 -req -in " + n + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -out " + n +
                  ".pem -days 2 -extfile " + n + ".ext";
    }
    script += " && openssl req -x509" + key +
              " -keyout self.key -out self.pem -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost";
    std::string out;
    return RunCommandLine("(" + script + ") >/dev/null 2>&1 && echo made", out) == 0 && out == "made\n";
}
