/*
 * Checks that a launch mails the log of the run before it, and only to a server whose certificate
 * it can validate. A small Python mail server runs as a child process, prints its port and writes
 * each received mail to a file. The client runs once to produce a log and is launched again to
 * send it, and then the file is compared with what the case expects.
 */
#include <cstdio>

#include "platform/render/window.h"
#include "platform/storage/files.h"
#include "services/launch_test.h"

namespace df {
namespace {

using testing::HasSubstr;

/// Serves until its output is closed. It takes one login, and with a certificate only after STARTTLS.
constexpr const char* kSmtpServer = R"(
import asyncio, email, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult
os.chdir(sys.argv[1])
class Inbox:
    async def handle_DATA(self, server, session, envelope):
        mail = email.message_from_bytes(envelope.content)
        parts = [f"{part.get_filename()}: {part.get_payload(decode=True).decode()}" for part in mail.get_payload()]
        open("received", "w").write("\n".join([envelope.rcpt_tos[0], mail["Subject"], *parts]))
        return "250 OK"
tls = None
if sys.argv[2] == "tls":
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain("cert.pem", "key.pem")
check = lambda server, session, envelope, way, login: AuthResult(success=login.password == b"s3cret-word")
async def serve():
    loop = asyncio.get_running_loop()
    make = lambda: SMTP(Inbox(), hostname="test", tls_context=tls, authenticator=check, auth_required=True, auth_require_tls=bool(tls))
    server = await loop.create_server(make, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    ended = loop.create_future()
    loop.add_reader(1, lambda: ended.done() or ended.set_result(None))  # a pipe without a reader reports an error
    await ended
asyncio.run(serve())
)";

// The mail arrives only if the server offers TLS and its certificate is trusted; the other two
// cases each lack one of these.
struct MailCase {
  const char* name;
  bool tls, trusted, arrives;
};

struct LogMailTest : LaunchTest, testing::WithParamInterface<MailCase> {};

TEST_P(LogMailTest, TheLastRunsLogIsMailedOnceAndOnlyOverValidatedTls) {
  AddContent("smtp.py", kSmtpServer);
  // The certificate is self-signed, so it is valid only for a client told to trust it. The last
  // exec puts Python in the shell's place, which makes it the process that pclose waits for.
  const std::string command = fmt::format(
      "exec 2>/dev/null; cd '{}' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "
      "key.pem -out cert.pem "
      "-subj /CN=test -addext subjectAltName=IP:127.0.0.1 && exec /usr/bin/python3 smtp.py . {}",
      fixtures.Path().string(), GetParam().tls ? "tls" : "plain");
  // Closing the pipe is also what stops the server. Without that, pclose would wait forever.
  const std::unique_ptr<FILE, int (*)(FILE*)> server(popen(command.c_str(), "re"), pclose);
  // Blocks until the server prints the port the system gave it, so it is already listening when
  // the client starts.
  ASSERT_EQ(std::fscanf(server.get(), "%hu", &settings.logMail.port), 1);
  settings.logMail.host = "127.0.0.1";
  settings.logMail.yourEmailPassword = "s3cret-word";
  if (GetParam().trusted) settings.logMail.trustedCertificate = fixtures.Path() / "cert.pem";

  Launch();
  bed.Step();
  Log::Warning("Снег falls on s3cret-word");
  Window::Inject({.kind = WindowEvent::Kind::focusLost});
  bed.Step();
  // This second launch finds the log of the first and tries to mail it.
  Launch();
  bed.Run(0.1);

  // Holds in all three cases: a log that could not be delivered is not kept for another try
  // either.
  EXPECT_FALSE(std::filesystem::exists(folder / "data/savelog.txt"));
  const std::optional<std::string> mail = Files::Read(fixtures.Path() / "received");
  ASSERT_EQ(mail.has_value(), GetParam().arrives);
  if (!mail) return;
  EXPECT_THAT(*mail, testing::StartsWith("developers@example.com\nLog: 2030-01-1"));
  // Each of the four Cyrillic letters becomes one question mark, although it takes two bytes in
  // UTF-8, and the password is missing from the logged line.
  EXPECT_THAT(*mail,
              testing::AllOf(HasSubstr("savelog.txt: {"), HasSubstr("???? falls"), testing::Not(HasSubstr("s3cret"))));
}

INSTANTIATE_TEST_SUITE_P(Servers, LogMailTest,
                         testing::Values(MailCase{"Trusted", true, true, true},
                                         MailCase{"Untrusted", true, false, false},
                                         MailCase{"WithoutTls", false, true, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace df
