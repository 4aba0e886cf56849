// Adds the tests' certificate authority to the user's Root store of the private Wine prefix
// that make windows-test runs in: Wine cannot import a certificate-only PKCS #12, which is how
// Qt's Schannel backend loads a trust file, so under Wine Send is tested against the system
// store instead. Never run on a machine of one's own: it changes what that machine trusts.
//   qevxml-trust-test-ca CA.pem
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qevxml-trust-test-ca CA.pem\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    if (pem.empty() ||
        !CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr)) {
        std::fprintf(stderr, "qevxml-trust-test-ca: %s holds no PEM certificate\n", argv[1]);
        return 1;
    }
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                         der.data(), &size, nullptr, nullptr);
    // The user's store: newer Wine rebuilds the machine's from the build machine's own roots,
    // which would drop this one again.
    HCERTSTORE root =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (root == nullptr ||
        !CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), size,
                                          CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
        std::fprintf(stderr, "qevxml-trust-test-ca: the Root store took no certificate (%lu)\n",
                     GetLastError());
        return 1;
    }
    CertCloseStore(root, 0);
    return 0;
}
