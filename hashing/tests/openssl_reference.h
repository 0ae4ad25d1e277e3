// OpenSSL's MD5 and Base64, the independent reference the tests compare with.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace reference {

inline std::string md5_bytes(const std::string& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // This is a one-shot MD5: EVP_Digest returns 1 on success and sets len to the digest size, 16
    // for MD5.
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), md, &len, EVP_md5(), nullptr), 1);
    return std::string(reinterpret_cast<char*>(md), len);
}

inline std::string base64(const std::string& data) {
    // EVP_EncodeBlock writes 4 characters per 3 bytes, padded with "=", plus a terminating NUL,
    // which needs the extra byte. The resize keeps the count it returns.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace reference
