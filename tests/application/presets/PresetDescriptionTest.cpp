/*
 * Checks that a preset's name and description survive as a fixed-size record in a resource file.
 * Texts go in through the setters, WriteResourceBlock stores them under a CResRef and
 * ReadResourceBlock fills a second object from the same reference; the raw bytes are examined in
 * between.
 */
#include "application/files/PresetDescription.h"

#include "application/scene/storage/ResourceBlock.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/SuCreation.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class PresetDescription : public ResourceEnvTest { };

TEST_F(PresetDescription, RecordIs321BytesOfNameThenDescription)
{
    auto env = Open("presets.res");
    ASSERT_TRUE(env->IsValid());
    CPresetDescription description(CSuCreation(CApplCore::appl_->SpoolEnv(), 0));
    ASSERT_TRUE(description.IsValid());
    ASSERT_TRUE(description.SetName("Granite"));
    ASSERT_TRUE(description.SetDescription("Grey stone with pink grains."));
    ASSERT_EQ(WriteResourceBlock(env.get(), &description, CResRef("CPresetDescr", 12)), 0);

    const std::string stored = Load(env.get(), CResRef("CPresetDescr", 12));
    // The name field takes 64 bytes and the description 257, each with room for a null, so 63 and
    // 256 characters fit.
    ASSERT_EQ(stored.size(), 321u);
    EXPECT_EQ(std::string(stored.c_str()), "Granite");
    EXPECT_EQ(std::string(stored.c_str() + 64), "Grey stone with pink grains.");

    CPresetDescription read(CSuCreation(env.get(), 0));
    ASSERT_EQ(ReadResourceBlock(env.get(), &read, CResRef("CPresetDescr", 12)), 0);
    EXPECT_EQ(read.Name(), "Granite");
    EXPECT_EQ(read.Description(), "Grey stone with pink grains.");
}

TEST_F(PresetDescription, TextsAreCutToTheirFieldsAndNullIsEmpty)
{
    CPresetDescription description(CSuCreation(CApplCore::appl_->SpoolEnv(), 0));
    ASSERT_TRUE(description.SetName(std::string(100, 'n').c_str()));
    ASSERT_TRUE(description.SetDescription(std::string(300, 'd').c_str()));
    EXPECT_EQ(description.Name(), std::string(63, 'n'));
    EXPECT_EQ(description.Description(), std::string(256, 'd'));
    // Null clears the name alone; the description stays.
    ASSERT_TRUE(description.SetName(nullptr));
    EXPECT_EQ(description.Name(), "");
    EXPECT_EQ(description.Description(), std::string(256, 'd'));
}

TEST_F(PresetDescription, StoredRecordOfAnotherSizeReadsAsEmptyTexts)
{
    auto env = Open("short.res");
    // Five bytes instead of 321.
    ASSERT_EQ(Store(env.get(), CResRef("CPresetDescr", 3), std::string("Name\0", 5)), 0);
    CPresetDescription read(CSuCreation(env.get(), 0));
    ASSERT_EQ(ReadResourceBlock(env.get(), &read, CResRef("CPresetDescr", 3)), 0);
    EXPECT_EQ(read.Name(), "");
    // The read itself reports success, yet the object then refuses new texts, so callers should
    // check what the setters return.
    EXPECT_FALSE(read.SetName("other"));
}
