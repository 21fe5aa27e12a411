/*
 * Pins the bytes that values take on the wire and checks how malformed bytes are met. ExpectForm
 * holds a value to its bytes in both directions, so a change to the writer or the reader alone
 * shows. A bad string is reported as an error or mended and still yields a value, whereas a bad
 * container, a NaN or a cut-off integer throws WireError.
 */
#include "platform/net/wire.h"

#include "platform/core/random.h"
#include "support/peer_test.h"

namespace df {
namespace {

using WireTest = PeerTest;

template <class T>
T Decode(const Bytes& bytes) {
  return WireReader(bytes).Read<T>();
}

template <class T>
void ExpectForm(const T& value, const Bytes& bytes) {
  EXPECT_EQ(Encode(value), bytes);
  EXPECT_EQ(Decode<T>(bytes), value);
}

TEST_F(WireTest, PrimitivesHaveTheirFixedForms) {
  ExpectForm(0, {0x00});
  ExpectForm(-1, {0x01});
  ExpectForm(63, {0x7e});
  // Signed integers are zigzagged, then split into groups of seven bits, lowest first: 64 becomes
  // 128, which no longer fits one byte.
  ExpectForm(64, {0x80, 0x01});
  ExpectForm(INT32_MIN, {0xff, 0xff, 0xff, 0xff, 0x0f});
  ExpectForm(1u << 28, {0x80, 0x80, 0x80, 0x80, 0x01});
  ExpectForm(1.f, {0x00, 0x00, 0x80, 0x3f});
  ExpectForm(std::string("é"), {0x04, 0xc3, 0xa9});
  ExpectForm(std::optional<std::string>(), {0x01});
  ExpectForm(std::optional<std::vector<int>>(), {0x01});
  ExpectForm(std::vector{1, -2}, {0x04, 0x02, 0x03});
  ExpectForm(std::optional<Vec3>(), {0x01});
  EXPECT_FALSE(Decode<bool>({0x02}));

  WireWriter wide;
  // The fifth byte, 0x21, holds the top four of the low 32 bits, here 1; cd ab follow for the
  // rest, lowest first.
  wide.Packed(0xabcd'1000'0000);
  EXPECT_EQ(wide.bytes, (Bytes{0x80, 0x80, 0x80, 0x80, 0x21, 0xcd, 0xab}));
  EXPECT_EQ(WireReader(wide.bytes).Packed(), 0xabcd'1000'0000);
  EXPECT_EQ(Decode<std::uint32_t>({0x80, 0x80, 0x80, 0x80, 0x51}), 1u << 28);

  EXPECT_EQ(Decode<Quat>(Encode(Quat())), Quat());
  for (int i = 0; i < 200; ++i) {
    const Quat rotation = PeerRandom().Rotation();
    EXPECT_LT(Angle(Decode<Quat>(Encode(rotation)), rotation), 0.25f);
  }
}

TEST_F(WireTest, BadValuesAreRefused) {
  EXPECT_EQ(Decode<std::string>({0x03}), "");
  ExpectError("Size of -2 is invalid.");
  EXPECT_EQ(Decode<std::string>({0x0a, 'a'}), "");
  ExpectError("Read size of 5 is larger than remaining data of 1.");
  EXPECT_EQ(Decode<std::string>({0x04, 0xff, 'a'}), "\ufffda");

  EXPECT_THROW(Decode<std::vector<int>>({0x03}), WireError);
  // One bad element ends the whole read: of two strings of size -2, just the first is reported
  // before the throw.
  for (const Bytes& refused : {Encode(2, -2, -2), Encode(3, 9, 9, 9)}) {
    EXPECT_THROW(Decode<std::vector<std::string>>(refused), WireError);
    EXPECT_THROW((Decode<std::map<std::string, int>>(refused)), WireError);
    EXPECT_EQ(bed.TakeErrors().size(), 2);  // one for each, not one for each element
  }
  EXPECT_EQ(Decode<std::vector<std::string>>(Encode(2, std::string(), std::string("a"))),
            (std::vector<std::string>{"", "a"}));
  EXPECT_THROW(Decode<std::vector<int>>(Encode(1'000'000'000)), WireError);
  EXPECT_THROW(Decode<Vec2>(Encode(Vec2(0, NAN))), WireError);
  // The set high bit promises another byte, and none follows.
  EXPECT_THROW(Decode<int>({0x80}), WireError);
}

}  // namespace
}  // namespace df
