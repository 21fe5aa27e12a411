/*
 * Submits a mail over SMTP with libcurl on a worker and yields the error text, which is empty on
 * success. The account and the mail move into a job, which sets up one curl handle, hangs the
 * header lists and MIME parts on it and then blocks in the transfer. The handle keeps pointers to
 * those lists and parts, so they have to live until the transfer is over.
 */
#include "platform/online/mail.h"

#include <curl/curl.h>
#include <fmt/chrono.h>

#include "platform/core/workers.h"

namespace df {
namespace {

constexpr long kTimeout = 20;  // seconds

// The integral constant converts to the function pointer, so the freeing function is part of the
// type and needs no deleter object to be passed in.
template <class T, auto Free>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
using Lines = Owned<curl_slist, curl_slist_free_all>;

Lines MakeLines(std::initializer_list<std::string> texts) {
  curl_slist* list = nullptr;
  // Each text is copied, as the initializer list is read-only and the copy is about to be changed.
  for (std::string line : texts) {
    // A line break inside a text would end its header and begin another: "Hi\r\nTo: x" becomes the
    // single line "HiTo: x".
    std::erase_if(line, [](char letter) { return letter == '\r' || letter == '\n'; });
    list = curl_slist_append(list, line.c_str());
  }
  return Lines(list);
}

curl_mimepart* AddText(curl_mime* parts, const std::string& text) {
  curl_mimepart* part = curl_mime_addpart(parts);
  // The size is passed so that zero bytes in an attachment do not cut it short.
  curl_mime_data(part, text.data(), text.size());
  curl_mime_type(part, "text/plain; charset=utf-8");
  // Base64 carries arbitrary bytes and long lines through servers that take only short lines of
  // ASCII.
  curl_mime_encoder(part, "base64");
  return part;
}

std::string Submit(const SmtpAccount& account, const Mail& mail) {
  const Owned<CURL, curl_easy_cleanup> easy(curl_easy_init());
  // `curl_easy_setopt` is variadic and converts nothing, so numbers must come as `long`. It copies
  // strings, so a temporary such as the formatted address may die after the call.
  const auto set = [&easy](CURLoption option, auto value) { curl_easy_setopt(easy.get(), option, value); };
  set(CURLOPT_URL, fmt::format("smtp://{}:{}", account.host, account.port).c_str());
  set(CURLOPT_PROXY, "");
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_TIMEOUT, kTimeout);
  set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  // This replaces the system's bundle; its folder of authorities still counts.
  if (!account.trustedCertificate.empty()) set(CURLOPT_CAINFO, account.trustedCertificate.c_str());
  set(CURLOPT_USERNAME, account.address.c_str());
  set(CURLOPT_PASSWORD, account.password.c_str());

  // The sender goes through a list just to have its line breaks removed; curl gets the text of the
  // one entry.
  const Lines sender = MakeLines({account.address}), recipients = MakeLines({mail.to});
  const Lines headers = MakeLines({fmt::format("Date: {:%a, %d %b %Y %T} +0000", fmt::gmtime(std::time(nullptr))),
                                   "From: " + account.address, "To: " + mail.to, "Subject: " + mail.subject});
  set(CURLOPT_MAIL_FROM, sender->data);
  set(CURLOPT_MAIL_RCPT, recipients.get());
  set(CURLOPT_HTTPHEADER, headers.get());

  const Owned<curl_mime, curl_mime_free> parts(curl_mime_init(easy.get()));
  AddText(parts.get(), mail.body);
  // The name decides: content without a name is not sent. The file name also makes curl mark the
  // part as an attachment.
  if (!mail.attachmentName.empty())
    curl_mime_filename(AddText(parts.get(), mail.attachment), mail.attachmentName.c_str());
  set(CURLOPT_MIMEPOST, parts.get());

  const CURLcode result = curl_easy_perform(easy.get());
  return result == CURLE_OK ? "" : curl_easy_strerror(result);
}

}  // namespace

Pending<std::string> SendMail(SmtpAccount account, Mail mail) {
  // A static local is initialised once even with several callers, and here before a worker can
  // create its first handle.
  [[maybe_unused]] static const CURLcode kStarted = curl_global_init(CURL_GLOBAL_DEFAULT);
  return Workers::Compute<std::string>(
      [account = std::move(account), mail = std::move(mail)] { return Submit(account, mail); }, "mail");
}

}  // namespace df
