/*
 * Runs the openssl command in a fresh temporary folder to make a key and a self-signed
 * certificate, once per process for each of two fixed identities. If the folder, the command or
 * either output file fails, the ok flag stays false, so it has to be tested before the paths are
 * used.
 */
#include "support/TestCertificate.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"

namespace test_support {

const TestCertificate& TestCertificate::localhost() {
    static TestCertificate cert("localhost", "DNS:localhost,IP:127.0.0.1");
    return cert;
}

const TestCertificate& TestCertificate::otherHost() {
    static TestCertificate cert("other.invalid", "DNS:other.invalid");
    return cert;
}

TestCertificate::TestCertificate(const std::string& commonName, const std::string& altNames) {
    _dir = engine::FileUtils::makeTemporaryFolder("ludo-cert");
    if (_dir.empty()) return;
    _cert = _dir + "/cert.pem";
    _key = _dir + "/key.pem";
    // Fixed arguments and a folder made by mkdtemp: nothing here comes from outside.
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                                " -keyout '" + _key + "' -out '" + _cert + "' -days 2 -subj '/CN=" + commonName +
                                "' -addext 'subjectAltName=" + altNames + "' >/dev/null 2>&1";
    // A zero exit status is not enough: both files must also be readable.
    _ok = std::system(command.c_str()) == 0 && access(_cert.c_str(), R_OK) == 0 &&
          access(_key.c_str(), R_OK) == 0;
}

TestCertificate::~TestCertificate() {
    if (_dir.empty()) return;
    std::remove(_cert.c_str());
    std::remove(_key.c_str());
    // Comes last because rmdir removes only an empty folder.
    rmdir(_dir.c_str());
}

}  // namespace test_support
