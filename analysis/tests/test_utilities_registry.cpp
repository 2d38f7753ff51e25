// Registry helpers over the settings store, in a temporary settings folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/model/Utilities.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"

namespace {

// Every test works under this key of HKEY_CURRENT_USER, which SetUp creates afresh in the new
// settings folder.
const wchar_t* const kRoot = L"Software\\LorimantTests\\Registry";

// Points the settings store at a fresh folder for the test and puts the
// environment back afterwards.
class UtilitiesRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null result leaves saved_ empty, which TearDown reads as an instruction to unset the
    // variable rather than restore it.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "lorimant-registry-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so folder_ takes the created name only
    // after the call; a null return stops the test here.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    // Clears the recorded message boxes so that each test counts only its own.
    Hooks::reset();
    // Created only after the environment points at the new folder, so the key lands there and not
    // in the user's own settings.
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, kRoot, &root_), ERROR_SUCCESS);
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(folder_);
    Hooks::reset();
  }
  // A fresh handle of a sub-key of the test root (the getters close theirs).
  HKEY open(const wchar_t* sub) {
    HKEY key = nullptr;
    // EXPECT rather than ASSERT because this helper returns a value; on failure the key stays null
    // and the sub-key name is printed.
    EXPECT_EQ(RegOpenKey(root_, sub, &key), ERROR_SUCCESS) << CString(sub).ToUtf8();
    return key;
  }

  std::optional<std::string> saved_;
  std::string folder_;
  HKEY root_ = nullptr;
};

}  // namespace

TEST_F(UtilitiesRegistry, SetAndGetIntRoundTrip) {
  for (int value : {0, 42, -17, 2147483647}) {
    EXPECT_EQ(setRegInt(root_, L"Window\\Width", value), 1);
    // getRegInt closes the handle it is given, so every read takes a fresh one from open; a null
    // name reads the key's default value.
    EXPECT_EQ(getRegInt(open(L"Window\\Width"), nullptr), value);
  }
  // Stored as the decimal text of the default value.
  EXPECT_EQ(getRegCString(open(L"Window\\Width"), L""), CStringA("2147483647"));
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

TEST_F(UtilitiesRegistry, GetIntParsesLikeADecimalNumber) {
  HKEY key = open(L"");
  struct Case {
    const wchar_t* text;
    int expected;
  };
  // The leading number is parsed: fractions truncate toward zero, a sign, leading space and an
  // exponent are accepted, trailing text is ignored, no number gives 0, and values past the int
  // range clamp to its ends.
  const Case cases[] = {{L"12.9", 12},
                        {L"-3.7", -3},
                        {L" 8", 8},
                        {L"+5", 5},
                        {L"2.5e2", 250},
                        {L"7px", 7},
                        {L"abc", 0},
                        {L"", 0},
                        {L"1e300", 2147483647},
                        {L"-1e300", -2147483647 - 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(RegSetString(key, L"Number", c.text), ERROR_SUCCESS);
    EXPECT_EQ(getRegInt(open(L""), L"Number"), c.expected) << CString(c.text).ToUtf8();
  }
}

TEST_F(UtilitiesRegistry, MissingValueIsReportedAndThrown) {
  // A missing value first shows one Error box with the system error text, then throws a wide
  // string literal rather than a standard exception.
  try {
    getRegCString(open(L""), L"NoSuchValue");
    ADD_FAILURE() << "no exception";
  } catch (const wchar_t* text) {
    EXPECT_EQ(std::wstring(text), L"getRegCString:: get fetch value");
  }
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  const MessageBoxCall& box = Hooks::messageBoxes().front();
  EXPECT_EQ(box.caption, CString(L"Error"));
  // Only the icon bits of the box type are compared.
  EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONINFORMATION);
  CString expected;
  expected.Format(L"The HRESULT was %d meaning %s", static_cast<int>(ERROR_FILE_NOT_FOUND),
                  FormatSystemMessage(ERROR_FILE_NOT_FOUND).GetString());
  EXPECT_EQ(box.text, expected);
}

TEST_F(UtilitiesRegistry, ExistAndRecursiveDelete) {
  EXPECT_EQ(existRegCString(root_, L"Tree"), 0);
  // setRegInt creates the intermediate keys Tree and Tree\A on the way.
  setRegInt(root_, L"Tree\\A\\A1", 1);
  setRegInt(root_, L"Tree\\A\\A2", 2);
  setRegInt(root_, L"Tree\\B", 3);
  EXPECT_EQ(existRegCString(root_, L"Tree\\A\\A2"), 1);

  EXPECT_EQ(recursiveDeleteKey(root_, L"Tree"), ERROR_SUCCESS);
  EXPECT_EQ(existRegCString(root_, L"Tree"), 0);
  EXPECT_EQ(existRegCString(root_, L"Tree\\A\\A1"), 0);
  // Nothing is left to delete, so the second call reports the key as not found.
  EXPECT_EQ(recursiveDeleteKey(root_, L"Tree"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(existRegCString(root_, L""), 1);  // the parent stays
}
