/*
 * Computes an MD5 digest with OpenSSL and writes each of its 16 bytes as two hexadecimal digits.
 */
#include "platform/storage/checksum.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>

namespace df {

std::string Md5(std::string_view bytes) {
  std::array<unsigned char, 16> digest{};
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_md5(), nullptr);
  return fmt::format("{:02x}", fmt::join(digest, ""));
}

}  // namespace df
