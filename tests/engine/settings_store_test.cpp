/*
 * Checks that settings survive restarts, interrupted writes and damaged files, first for both
 * kinds of store and then for what is particular to each. The shared tests get a factory as their
 * parameter and reopen a store on the same folder, so a value read back has to come from disk and
 * not from the memory of the first object. ReadAll and WriteAll bypass the stores to inspect or
 * damage their files. Loading happens while a store is constructed, so an error capture has to be
 * in place before the store is opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/atomic_file.h"
#include "engine/settings_store.h"
#include "support/temp_dir.h"
#include "util/debug_util.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream is flushed and closed when the function returns, so a
// store opened afterwards sees the full data.
void WriteAll(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

// The same checks for both kinds of store: a factory opens a store on fixed files.
struct StoreKind {
  // Becomes the last part of the test name, so it may hold only characters GoogleTest accepts
  // there.
  const char* name;
  // Calling it twice with one folder opens the same files again, which is how the tests imitate a
  // restart.
  std::unique_ptr<eng::KeyValueStore> (*open)(const fs::path& dir);
};

std::unique_ptr<eng::KeyValueStore> OpenPlain(const fs::path& dir) {
  return std::make_unique<eng::PlainStore>(dir / "settings.json");
}
// The secure store spreads over two files. The .key extension is what lets the shared tests tell
// its key from its data.
std::unique_ptr<eng::KeyValueStore> OpenSecure(const fs::path& dir) {
  return std::make_unique<eng::SecureStore>(dir / "secure.bin", dir / "secure.key");
}

class EveryStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  // GoogleTest builds a new fixture for each test, so each test and each kind of store works in
  // its own TempDir.
  test_support::TempDir dir;
};

TEST_P(EveryStore, SettingsSurviveARestartOfTheStore) {
  {
    auto store = GetParam().open(dir.path());
    EXPECT_FALSE(store->HasKey("LastLoginGuestID"));
    store->SetString("LastLoginGuestID", "guest-0123");
    // Holds a non-ASCII letter, quotes and a line break, which go wrong if the file format does
    // not escape or encode them properly.
    store->SetString("Nickname", "Zoë \"quoted\"\n");
    store->SetInt("BGMSound_Option", 1);
    // The lowest 32-bit int, spelled as a subtraction because the literal 2147483648 does not fit
    // in an int.
    store->SetInt("Negative", -2147483647 - 1);
    store->SetString("Gone", "x");
    store->DeleteKey("Gone");
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->dirty());
  }
  auto reopened = GetParam().open(dir.path());  // a new object on the same files
  EXPECT_EQ(reopened->GetString("LastLoginGuestID"), "guest-0123");
  EXPECT_EQ(reopened->GetString("Nickname"), "Zoë \"quoted\"\n");
  // The default 9 differs from the stored 1, so a read that fell back to the default would show.
  EXPECT_EQ(reopened->GetInt("BGMSound_Option", 9), 1);
  EXPECT_EQ(reopened->GetInt("Negative"), -2147483647 - 1);
  EXPECT_FALSE(reopened->HasKey("Gone"));
  // A key of the other type reads as the default.
  EXPECT_EQ(reopened->GetInt("LastLoginGuestID", 5), 5);
  EXPECT_EQ(reopened->GetString("BGMSound_Option", "d"), "d");
  EXPECT_EQ(reopened->GetString("Missing", "fallback"), "fallback");
}

TEST_P(EveryStore, AMissingFileIsAnEmptyStoreWithoutErrors) {
  DebugUtil::ScopedErrorCapture errors;
  // The folder itself does not exist yet. That is the normal first start, so unlike a damaged file
  // it must not be logged.
  auto store = GetParam().open(dir.path() / "not-yet-created");
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_EQ(errors.Count(), 0u);
  store->SetInt("a", 1);
  EXPECT_TRUE(store->Save());  // creates the folder
}

TEST_P(EveryStore, AnInterruptedWriteLeavesTheOldFileIntact) {
  {
    auto store = GetParam().open(dir.path());
    store->SetString("LastLoginPCID", "old");
    ASSERT_TRUE(store->Save());
  }
  // The file the store wrote, whichever kind it is.
  fs::path file;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().extension() != ".key") file = e.path();
  }
  const std::string before = ReadAll(file);
  for (auto step : {eng::AtomicWriteStep::Open, eng::AtomicWriteStep::Write, eng::AtomicWriteStep::Sync,
                    eng::AtomicWriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    eng::AtomicWriteOptions crash;
    // Returning false stops the write just before the given step. Each pass refuses one step and
    // lets the earlier ones run, so with Rename the temporary file is complete but the target has
    // not been replaced.
    crash.beforeStep = [step](eng::AtomicWriteStep s) { return s != step; };
    // The new content is cut off in the middle of a string, so neither kind of store could read it
    // if it ever reached the real file.
    EXPECT_FALSE(eng::WriteFileAtomic(file, std::string_view("{\"LastLoginPCID\": \"half"), crash));
    EXPECT_EQ(ReadAll(file), before);
    auto reopened = GetParam().open(dir.path());
    EXPECT_EQ(reopened->GetString("LastLoginPCID"), "old");
  }
  // A crash that left a partly written temporary file behind does not hide the data either.
  bool leftover = false;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    // Makes sure the simulated crashes did leave a temporary file. Without one, the reopening
    // above would say nothing about leftovers.
    leftover |= e.path().filename().string().find(".tmp.") != std::string::npos;
  }
  EXPECT_TRUE(leftover);
}

// The file a store wrote, whichever kind it is.
fs::path StoreFile(const fs::path& dir) {
  // Returns the first entry that is not a key, in no particular order, so call it only while the
  // folder holds nothing but the store's own files. A temporary or moved-aside file would match
  // too.
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".key") return e.path();
  }
  return {};
}

TEST_P(EveryStore, AnUnreadableFileIsMovedAsideNeverOverwrittenAndReported) {
  {
    auto store = GetParam().open(dir.path());
    store->SetString("SavedRoomInfoData", "[]");
    ASSERT_TRUE(store->Save());
  }
  const fs::path file = StoreFile(dir.path());
  // The lengths are explicit because the second text starts with a zero byte, where a string built
  // from the bare literal would end. The first is cut at 22 characters, just after the colon and
  // space, so the value is missing.
  const std::string damaged[] = {std::string("{\"SavedRoomInfoData\": \"[", 22), std::string("\x00\x01garbage", 9)};
  for (std::size_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    WriteAll(file, damaged[n]);
    // A new capture in each pass, so the count of one below applies to that pass alone.
    DebugUtil::ScopedErrorCapture errors;
    auto store = GetParam().open(dir.path());
    EXPECT_TRUE(store->Keys().empty()) << "the game starts fresh";
    EXPECT_FALSE(store->loadProblem().empty());
    EXPECT_EQ(errors.Count(), 1u);
    // Kept byte for byte beside the fresh file; a second damaged file does not replace the first.
    const fs::path aside = fs::path(file.string() + (n == 0 ? ".unreadable" : ".unreadable-2"));
    EXPECT_EQ(store->unreadablePath(), aside);
    EXPECT_EQ(ReadAll(aside), damaged[n]);
    // The damaged file was moved, not copied. Its old path is free, so the Save below creates a
    // new file and cannot overwrite the damaged bytes.
    EXPECT_FALSE(fs::exists(file));
    store->SetInt("BGMSound_Option", 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadAll(aside), damaged[n]);
    EXPECT_EQ(GetParam().open(dir.path())->GetInt("BGMSound_Option"), 1);
  }
  EXPECT_EQ(ReadAll(fs::path(file.string() + ".unreadable")), damaged[0]);
  // A store that read its file fine reports nothing.
  auto fine = GetParam().open(dir.path());
  EXPECT_TRUE(fine->loadProblem().empty());
  EXPECT_TRUE(fine->unreadablePath().empty());
}

// The lambda supplies the suffix, giving names such as
// Engine/EveryStore.SettingsSurviveARestartOfTheStore/Plain.
INSTANTIATE_TEST_SUITE_P(Engine, EveryStore,
                         ::testing::Values(StoreKind{"Plain", &OpenPlain}, StoreKind{"Secure", &OpenSecure}),
                         [](const auto& info) { return std::string(info.param.name); });

class SecureStoreFiles : public ::testing::Test {
 protected:
  fs::path data() const { return dir.path() / "secure.bin"; }
  fs::path key() const { return dir.path() / "secure.key"; }
  // Opens and drops its own store, so only the files remain for the test. A failed ASSERT_TRUE
  // returns from this helper only; the calling test carries on.
  void SaveSample() {
    eng::SecureStore store(data(), key());
    store.SetString("LastLoginGuestID", "guest-secret-value");
    ASSERT_TRUE(store.Save());
  }
  test_support::TempDir dir;
};

TEST_F(SecureStoreFiles, KeyIsPrivateAndTheFileHoldsNoPlainText) {
  SaveSample();
  struct stat st {};
  ASSERT_EQ(::stat(key().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(::stat(data().c_str(), &st), 0);
  // The mask 0077 picks the bits of group and others, so neither may have any access to the data
  // file.
  EXPECT_EQ(st.st_mode & 0077, 0u);
  EXPECT_EQ(ReadAll(data()).find("guest-secret-value"), std::string::npos);
  // The names of the settings must be hidden as well as their values.
  EXPECT_EQ(ReadAll(data()).find("LastLoginGuestID"), std::string::npos);
}

TEST_F(SecureStoreFiles, EveryWriteUsesAFreshNonce) {
  SaveSample();
  const std::string first = ReadAll(data());
  // The same value is saved again with the key file left in place. With a repeated nonce, equal
  // text under an equal key would give equal bytes; the equal size shows that only the content
  // differs.
  SaveSample();
  EXPECT_NE(ReadAll(data()), first);
  EXPECT_EQ(ReadAll(data()).size(), first.size());
}

TEST_F(SecureStoreFiles, ChangedOrForeignDataReadsAsAbsentAndIsLogged) {
  // Each case receives both paths, since most damage the data but one replaces the key. The
  // lambdas capture nothing, so they convert to plain function pointers.
  struct Damage {
    const char* name;
    void (*apply)(const fs::path& data, const fs::path& key);
  };
  const Damage cases[] = {
      {"one bit flipped in the box",
       [](const fs::path& d, const fs::path&) {
         std::string s = ReadAll(d);
         s[s.size() - 3] = static_cast<char>(s[s.size() - 3] ^ 0x01);
         WriteAll(d, s);
       }},
      {"nonce changed",
       [](const fs::path& d, const fs::path&) {
         std::string s = ReadAll(d);
         s[6] = static_cast<char>(s[6] ^ 0x80);
         WriteAll(d, s);
       }},
      {"truncated", [](const fs::path& d, const fs::path&) { WriteAll(d, ReadAll(d).substr(0, 20)); }},
      {"plain JSON instead", [](const fs::path& d, const fs::path&) { WriteAll(d, "{\"LastLoginGuestID\":\"x\"}"); }},
      {"another key", [](const fs::path&, const fs::path& k) { WriteAll(k, std::string(32, 'k')); }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have replaced the key, so each pass starts without one and SaveSample
    // has to make a matching pair. In the first pass there is no file and remove simply returns
    // false.
    fs::remove(key());
    SaveSample();
    c.apply(data(), key());
    DebugUtil::ScopedErrorCapture errors;
    eng::SecureStore store(data(), key());
    EXPECT_FALSE(store.HasKey("LastLoginGuestID"));
    EXPECT_EQ(store.GetString("LastLoginGuestID", "none"), "none");
    // Every kind of damage must produce exactly one log entry, including the key of the right
    // length, 32 bytes, that does not fit the data.
    EXPECT_EQ(errors.Count(), 1u);
  }
}

TEST_F(SecureStoreFiles, ADamagedKeyFileIsReportedAndNothingIsOverwritten) {
  SaveSample();
  // Five bytes instead of 32. The store must neither replace this key nor write data without one,
  // so Save fails and both files keep their bytes.
  WriteAll(key(), "short");
  const std::string stored = ReadAll(data());
  DebugUtil::ScopedErrorCapture errors;
  eng::SecureStore store(data(), key());
  EXPECT_FALSE(store.hasKey());
  store.SetString("a", "b");
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadAll(data()), stored);
  EXPECT_EQ(ReadAll(key()), "short");
  EXPECT_GE(errors.Count(), 2u);
}

TEST(PlainStore, AMalformedFileReadsAsEmptyAndIsLogged) {
  // These fail at different stages: broken syntax, a top level that is not an object, a fraction
  // and an integer too large for 32 bits.
  const char* bad[] = {"{not json", "[1,2,3]", "{\"a\": 1.5}", "{\"a\": 99999999999}", ""};
  for (const char* content : bad) {
    SCOPED_TRACE(content);
    test_support::TempDir dir;
    WriteAll(dir / "s.json", content);
    DebugUtil::ScopedErrorCapture errors;
    eng::PlainStore store(dir / "s.json");
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(errors.Count(), 1u);
  }
}

// The JSON library keeps integers above 2^63 unsigned; they must not wrap into other values.
TEST(PlainStore, IntegersOutsideThe32BitRangeAreRejectedAsOutOfRange) {
  // The values are 2^64 - 1, 2^63, 2^31 and -2^31 - 1. Narrowed carelessly to 32 bits, the first
  // would turn into -1 and the second into 0, both plausible settings. The last two lie just one
  // past each end of the range.
  const char* bad[] = {"{\"a\": 18446744073709551615}", "{\"a\": 9223372036854775808}", "{\"a\": 2147483648}",
                       "{\"a\": -2147483649}"};
  for (const char* content : bad) {
    SCOPED_TRACE(content);
    test_support::TempDir dir;
    WriteAll(dir / "s.json", content);
    DebugUtil::ScopedErrorCapture errors;
    eng::PlainStore store(dir / "s.json");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_NE(store.loadProblem().find("out of range"), std::string::npos) << store.loadProblem();
  }
  test_support::TempDir dir;
  // The two ends of the range themselves must still load.
  WriteAll(dir / "s.json", "{\"a\": 2147483647, \"b\": -2147483648}");
  eng::PlainStore store(dir / "s.json");
  EXPECT_EQ(store.GetInt("a"), 2147483647);
  EXPECT_EQ(store.GetInt("b"), -2147483647 - 1);
}

TEST(PlainStore, ASaveThatCannotWriteFailsAndKeepsTheValues) {
  test_support::TempDir dir;
  // A regular file stands where the parent folder should be, so the folder cannot be created. This
  // fails for every user, whereas permission bits would not stop root.
  WriteAll(dir / "blocker", "a file where a folder should be");
  DebugUtil::ScopedErrorCapture errors;
  eng::PlainStore store(dir / "blocker" / "settings.json");
  store.SetInt("SavedRoomInfoData", 3);
  EXPECT_FALSE(store.Save());
  // The store stays dirty after the failure, so a later Save still knows there is something to
  // write.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.GetInt("SavedRoomInfoData"), 3);
  EXPECT_EQ(errors.Count(), 1u);
}

TEST(Stores, AppStoresLiveInTheDataFolder) {
  test_support::TempDir dir;
  ::setenv("LUDO_DATA_DIR", (dir / "data").c_str(), 1);
  // Drops stores that earlier code may have opened on another folder, so the next access opens
  // them under the variable set above.
  eng::Stores::Reset();
  eng::Stores::Plain().SetString("SavedRoomInfoData", "{}");
  eng::Stores::Secure().SetInt("Language_Option", 2);
  EXPECT_TRUE(eng::Stores::SaveAll());
  // Discards the objects in memory, so the reads below have to come from the files SaveAll wrote.
  eng::Stores::Reset();
  EXPECT_EQ(eng::Stores::Secure().GetInt("Language_Option"), 2);
  EXPECT_EQ(eng::Stores::Plain().GetString("SavedRoomInfoData"), "{}");
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.json"));
  EXPECT_TRUE(fs::exists(dir / "data" / "secure_settings.key"));
  // Leaves no store behind that still points into this test's temporary folder.
  eng::Stores::Reset();
  ::unsetenv("LUDO_DATA_DIR");
}

}  // namespace
