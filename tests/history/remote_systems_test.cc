/*
 * Checks the store of what remote systems said about themselves, kept by node address, and its
 * file form. Some() supplies a small set with edge cases; the tests change it in memory, encode
 * and decode it, and merge new words into a file. Decoding yields either the full set or nothing,
 * and a merge relies on that to start afresh from a damaged file.
 */
#include "history/remote_systems.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

RemoteSystems Some() {
  RemoteSystems systems;
  systems.Put({2, 5020, 2, 0}, {"Bravo Point Net", "Bert Bravo", "Koeln, Germany"});
  // The highest value in all four parts of the address, and only one of the three words given. One
  // is enough for the entry to be kept.
  systems.Put({65535, 65535, 65535, 65535}, {"", "", "Somewhere"});
  // Longer than kMaxWords, so Put has to cut it.
  systems.Put({1, 2, 3, 4}, {std::string(200, 'S'), "", ""});
  return systems;
}

TEST(RemoteSystemsTest, WordsAreKeptByAddressCutAndNewestFirst) {
  RemoteSystems systems = Some();
  EXPECT_EQ(systems.size(), 3u);
  EXPECT_EQ(systems.Find({1, 2, 3, 4})->system, std::string(RemoteSystems::kMaxWords, 'S'));
  // A later Put replaces the whole entry. The earlier name and place are gone and not kept beside
  // the new system name.
  systems.Put({2, 5020, 2, 0}, {"Bravo", "", ""});
  systems.Put({2, 5020, 9, 0}, {});  // said nothing: not kept
  EXPECT_EQ(*systems.Find({2, 5020, 2, 0}), (RemoteSystem{"Bravo", "", ""}));
  EXPECT_EQ(systems.Find({2, 5020, 9, 0}), nullptr);
  // This address was put in last but comes first, as All() goes by address and not by time of
  // arrival.
  EXPECT_EQ(systems.All().front().first, (NodeAddress{1, 2, 3, 4}));  // address order
}

// A file cut off or damaged anywhere reads as no words at all.
TEST(RemoteSystemsTest, EveryCutAndEveryChangedByteIsRefused) {
  const auto bytes = EncodeRemoteSystems(Some());
  EXPECT_EQ(DecodeRemoteSystems(bytes), Some());
  // Starts at length 0, so an empty file is refused too and does not read as an empty set.
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_EQ(DecodeRemoteSystems(std::span(bytes).first(length)), std::nullopt) << length;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    auto damaged = bytes;
    // Flips one bit in each byte in turn, including those inside the words, where the text alone
    // would not look wrong.
    damaged[at] ^= 0x10;
    EXPECT_EQ(DecodeRemoteSystems(damaged), std::nullopt) << at;
  }
}

// A scan adds what it heard to the file; a damaged file is made anew.
TEST(RemoteSystemsTest, AddingMergesIntoTheFileOrMakesItAnew) {
  testing::FakeOs fake;
  const std::string path = "/bink/REMOTES.VAM";
  RemoteSystems heard;
  heard.Put({2, 5020, 2, 0}, {"Bravo", "Bert", "Bonn"});
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    auto before = EncodeRemoteSystems(Some());
    // One flipped bit in the last byte is enough to make the file unreadable.
    if (damaged) before.back() ^= 1;
    fake.files.PutBytes(path, before);
    ASSERT_EQ(AddRemoteSystems(fake.files, path, heard), std::nullopt);
    // From a damaged file nothing survives but the words just heard. From a good one the other two
    // entries stay, and the entry for 2:5020/2 is replaced.
    RemoteSystems expected = damaged ? RemoteSystems{} : Some();
    expected.Merge(heard);
    EXPECT_EQ(ReadRemoteSystems(fake.files, path), expected);
  }
}

}  // namespace
}  // namespace vamo
