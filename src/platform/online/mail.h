#pragma once

#include <cstdint>
#include <string>

#include "platform/core/pending.h"

namespace df {

struct SmtpAccount {
  std::string host;
  std::uint16_t port = 587;
  std::string address;  ///< the login, and the sender
  std::string password;
  std::string trustedCertificate;  ///< a PEM file that is trusted beside the system's authorities; may be empty
};

struct Mail {
  std::string to;
  std::string subject;
  std::string body;
  std::string attachmentName;  ///< empty for none
  std::string attachment;
};

/// Submits the mail in the background, only after STARTTLS with a valid certificate. Yields the error, or nothing.
Pending<std::string> SendMail(SmtpAccount account, Mail mail);

}  // namespace df
