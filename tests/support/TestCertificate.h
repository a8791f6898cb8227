#pragma once

#include <string>

namespace test_support {

// A self-signed certificate and its key, made with the openssl command when first asked for
// and removed at process exit. The certificate is its own CA: a client that trusts certFile()
// accepts a server that presents it.
class TestCertificate {
public:
    // Valid for the names "localhost" and 127.0.0.1.
    static const TestCertificate& localhost();
    // Valid only for "other.invalid": a client connecting to 127.0.0.1 must refuse it.
    static const TestCertificate& otherHost();

    bool ok() const { return _ok; }
    const std::string& certFile() const { return _cert; }
    const std::string& keyFile() const { return _key; }

    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

private:
    TestCertificate(const std::string& commonName, const std::string& altNames);

    std::string _dir;
    std::string _cert;
    std::string _key;
    bool _ok = false;
};

}  // namespace test_support
