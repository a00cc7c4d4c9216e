// The settings store on a medium other than a file (a browser's storage): the same content
// rules, one whole write per save, damaged text kept aside as the file store does.
#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/SettingsStore.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

// Holds the stored text in memory and can be told to fail at reading, writing or moving aside. The
// tests look straight at its fields to see what the store did.
class FakeMedium final : public SettingsMedium {
  public:
    // An empty result with `error` untouched means that nothing is stored yet; with `error` set it
    // means that the content could not be read.
    std::optional<std::string> Read(std::string& error) override {
        if (!readError.empty()) error = readError;
        return readError.empty() ? stored : std::nullopt;
    }
    // A refused write leaves the stored text and the count alone, so a test can tell it from one
    // that went through.
    bool Write(const std::string& text, std::string& error) override {
        if (failWrites) {
            error = "quota exceeded";
            return false;
        }
        stored = text;
        ++writes;
        return true;
    }
    // Moves the text and does not copy it: afterwards the medium is empty and readable. The name
    // returned is numbered from 1, and an empty name stands for failure.
    std::string KeepAside(std::string& error) override {
        if (failAside) {
            error = "storage is read-only";
            return {};
        }
        asides.push_back(stored.value_or(""));
        stored.reset();
        readError.clear();
        return "'settings.damaged." + std::to_string(asides.size()) + "'";
    }
    std::string Name() const override { return "'settings'"; }

    std::optional<std::string> stored;
    std::string readError;
    bool failWrites = false;
    bool failAside = false;
    int writes = 0;
    std::vector<std::string> asides;
};

// The trace collects log records while it is attached, which is how the tests read the errors the
// store reports.
class SettingsStoreMediumTest : public ::testing::Test {
  protected:
    void SetUp() override { trace_.Attach(); }
    void TearDown() override { trace_.Detach(); }

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto* r : trace_.Select("log", {{"level", "error"}}))
            out.push_back(r->Str("msg"));
        return out;
    }

    FakeMedium medium_;
    Trace trace_;
};

TEST_F(SettingsStoreMediumTest, EachSaveWritesTheWholeStateOnceAndReadsBackExactly) {
    {
        SettingsStore store(medium_);
        store.Load();
        EXPECT_TRUE(Errors().empty());
        store.SetInt("counterShow", 3);
        // Negative zero compares equal to zero, so a lost sign would go unnoticed by ==; the check
        // after reloading uses signbit for that reason.
        store.SetFloat("volume", -0.0f);
        store.SetString("name", "two words\nภาษาไทย");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(medium_.writes, 1);
        ASSERT_TRUE(store.Save());  // nothing changed: nothing written
        EXPECT_EQ(medium_.writes, 1);
        // Removing a key counts as a change, so the next save writes again.
        store.DeleteKey("counterShow");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(medium_.writes, 2);
    }
    // A second store on the same medium stands for a restart: what it knows can come only from the
    // stored text.
    SettingsStore again(medium_);
    again.Load();
    EXPECT_FALSE(again.HasKey("counterShow"));
    EXPECT_TRUE(std::signbit(again.GetFloat("volume", 1.0f)));
    EXPECT_EQ(again.GetString("name"), "two words\nภาษาไทย");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SettingsStoreMediumTest, DamagedContentIsReportedKeptAsideAndNotReused) {
    std::string good;
    {
        SettingsStore store(medium_);
        store.SetInt("isReview", 1);
        ASSERT_TRUE(store.Save());
        // Real output of the store, from which the truncated and altered cases are made.
        good = *medium_.stored;
    }
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string readError;
        const char* reported;
    };
    const Case cases[] = {
        {"garbage", "not settings at all", "", "'settings' "},
        {"truncated", good.substr(0, good.size() / 2), "", "'settings' "},
        {"one bit flipped", std::string(good).replace(good.find("isReview"), 1, "j"), "",
         "'settings' "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        // With the earlier copies dropped, each case's copy gets number 1, as the expected message
        // says.
        medium_.asides.clear();
        medium_.stored = c.text;
        medium_.readError = c.readError;
        SettingsStore store(medium_);
        store.Load();
        // Nothing from a damaged text may be used, even where the key itself is still legible.
        EXPECT_FALSE(store.HasKey("isReview"));
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reported), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("kept it as 'settings.damaged.1'"), std::string::npos)
            << errors[0];
        ASSERT_EQ(medium_.asides.size(), 1u);
        EXPECT_EQ(medium_.asides[0], c.text.value_or(""));
        // The store goes on with fresh content in the damaged text's place.
        store.SetInt("isReview", 0);
        EXPECT_TRUE(store.Save());
        // Checked again after the save, which must write to the main place and leave the copy as
        // it was.
        EXPECT_EQ(medium_.asides[0], c.text.value_or(""));
    }
}

TEST_F(SettingsStoreMediumTest, DamagedContentThatCannotBeMovedIsNeverOverwritten) {
    medium_.stored = "junk";
    // Set before Load, so that the first attempt to move the text fails.
    medium_.failAside = true;
    SettingsStore store(medium_);
    store.Load();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("could not move it aside (storage is read-only)"),
              std::string::npos);
    store.SetInt("tSound", 1);
    // Saving now would destroy the one copy of the damaged text, so the save is refused and the
    // write count stays at 0.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.LastSaveFailed());
    EXPECT_EQ(medium_.stored, "junk");
    EXPECT_EQ(medium_.writes, 0);
    // Once the medium lets it, the next save moves the damaged copy first.
    medium_.failAside = false;
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(medium_.asides, std::vector<std::string>{"junk"});
    EXPECT_EQ(medium_.writes, 1);
}

// Unlike damaged text, content that cannot be read may be perfectly good, so it is neither moved
// nor replaced. Moving it would have worked here, so the empty `asides` shows that the store did
// not try.
TEST_F(SettingsStoreMediumTest, UnreadableContentIsLeftAloneAndNeverSaved) {
    medium_.stored = "whatever is there";
    medium_.readError = "access denied";
    SettingsStore store(medium_);
    store.Load();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'settings' cannot be read: access denied"), std::string::npos);
    store.SetInt("tSound", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(medium_.stored, "whatever is there");
    EXPECT_TRUE(medium_.asides.empty());
}

TEST_F(SettingsStoreMediumTest, FailedWriteIsReportedAndRetriedOnTheNextSave) {
    SettingsStore store(medium_);
    store.SetInt("tMusic", 1);
    medium_.failWrites = true;
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "settings: cannot save 'settings': quota exceeded");
    // The failed write left nothing behind, and the change is still pending, so the same store can
    // save it on the next call without another Set.
    EXPECT_FALSE(medium_.stored.has_value());
    medium_.failWrites = false;
    EXPECT_TRUE(store.Save());
    SettingsStore again(medium_);
    again.Load();
    EXPECT_EQ(again.GetInt("tMusic"), 1);
}

}  // namespace
}  // namespace platform
