// The saved record under "Data" and the advance mode's sound switch.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "advance_mode/advance_fixture.h"
#include "advance_mode/data_save_module.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"

namespace dl::testing {

TEST(DataSaveModuleTest, ItsTextHoldsTheSixMembersInOrderAndReadsBack) {
    // Members left unset keep their defaults, so the expected text has zero counts and a
    // musicVolume of 1.0. The comparison is exact: member order and the ".0" on whole volumes
    // count too.
    DataSaveModule record;
    record.bestScore = 40;
    record.levelMax = 12;
    record.soundVolume = 0;
    EXPECT_EQ(record.ToJson(),
              R"({"score":0,"bestScore":40,"winCount":0,"levelMax":12,"soundVolume":0.0,)"
              R"("musicVolume":1.0})");
    const std::optional<DataSaveModule> back = DataSaveModule::FromJson(record.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bestScore, 40);
    EXPECT_EQ(back->levelMax, 12);
    EXPECT_EQ(back->soundVolume, 0);
}

TEST(DataSaveModuleTest, TextThatIsNotTheRecordIsRefused) {
    // Each text breaks one rule: broken syntax, a root that is not an object, a member of the
    // wrong type, a fraction in a count, or a number too large. 3000000000 is above 2147483647,
    // the largest signed 32-bit value.
    for (const char* text :
         {"not json", "[1,2]", "42", R"({"bestScore":"12"})", R"({"levelMax":1e20})",
          R"({"levelMax":3000000000})", R"({"soundVolume":"loud"})", R"({"winCount":1.5})", "{"})
        EXPECT_FALSE(DataSaveModule::FromJson(text)) << text;
    // A missing member is no error: it keeps its default, here 0 for bestScore and 1 for
    // musicVolume.
    const std::optional<DataSaveModule> partial = DataSaveModule::FromJson(R"({"levelMax":9})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->levelMax, 9);
    EXPECT_EQ(partial->bestScore, 0);
    EXPECT_EQ(partial->musicVolume, 1);
}

class AdvanceRecordTest : public AdvanceTest {
protected:
    // Only the store is set here, so a test can fill it before calling Build(), which reads it.
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);  // the scene is built by each test
    }
};

TEST_F(AdvanceRecordTest, AFirstStartHasANewRecordAndTheWinCounterShowsNought) {
    Build();
    EXPECT_EQ(DragAndMergeManager::dataSave.get().levelMax, 0);
    EXPECT_EQ(DragAndMergeManager::dataSave.get().soundVolume, 1);
    TapPlay();
    EXPECT_EQ(gc().tWinCount->text, "x 0");
}

// Unreadable text gives a new record and a warning; the game plays on and the store keeps the
// rest of what it holds.
TEST_F(AdvanceRecordTest, AnUnreadableRecordStartsANewOneAndTouchesNothingElse) {
    // The member is known but holds a string, so the whole record is refused and bestScore falls
    // back to 0.
    store.SetString("Data", R"({"bestScore":"lots"})");
    store.SetInt("Coins", 77);
    Log::StartCapture();
    Build();
    EXPECT_TRUE(Log::Contains("cannot be read"));
    Log::StopCapture();
    EXPECT_EQ(DragAndMergeManager::dataSave.get().bestScore, 0);
    TapPlay();
    runtime->RunFor(1);
    EXPECT_EQ(gc().listAllBlocks.size(), 12u);
    EXPECT_EQ(store.GetInt("Coins", 0), 77);
}

TEST_F(AdvanceRecordTest, SavingWritesTheRecordToDiskAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() / "doublane-advance-record";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "store.json").string();
    // A file left by an earlier run could already hold the expected text and hide a failed save.
    std::filesystem::remove(path);
    {
        KeyValueStore file(path);
        KeyValueStore::SetCurrent(&file);
        DragAndMergeManager::dataSave.get().bestScore = 25;
        DragAndMergeManager::SaveData();
        // The file is read while its store is still alive, so the text must come from SaveData()
        // and not from the store's destruction.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // The record is stored as a string inside the store's own JSON, hence the escaped quotes
        // in the raw literal.
        EXPECT_NE(text.str().find(R"(\"bestScore\":25)"), std::string::npos) << text.str();
        // The fixture's store becomes current again before the local one is destroyed at the end
        // of this block.
        KeyValueStore::SetCurrent(&store);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AdvanceRecordTest, TheSoundSwitchTurnsEffectsAndMusicTogetherAndIsStored) {
    store.SetFloat("soundVolume", 0);
    Build();
    DragAndMergeAudioManager& audio = *DragAndMergeAudioManager::instance;
    EXPECT_EQ(audio.soundVolume, 0);
    EXPECT_EQ(audio.AS_SOUND->Volume(), 1);  // applied only by a status operation
    // This getter also acts: it applies the stored 0 to the effects source, which played at 1
    // until now.
    EXPECT_EQ(audio.GetSoundStatus(), "icons/sound_off.svg");
    EXPECT_EQ(audio.AS_SOUND->Volume(), 0);
    audio.ChangeSoundStatus();
    EXPECT_EQ(audio.soundVolume, 1);
    EXPECT_EQ(audio.AS_SOUND->Volume(), 1);
    EXPECT_EQ(audio.AS_MUSIC->Volume(), 1);
    // The fallback of -1 tells a missing key from a stored volume.
    EXPECT_EQ(store.GetFloat("soundVolume", -1), 1);
}

TEST_F(AdvanceRecordTest, TheFirstClipOfAKindIsTheOneThatPlays) {
    Build();
    DragAndMergeAudioManager& audio = *DragAndMergeAudioManager::instance;
    audio.audioDic.clear();
    audio.listAudioStruct = {{AudioClipType::OTHER, AudioClip("first", {1, 2, 3}, 8000)},
                             {AudioClipType::OTHER, AudioClip("second", {1, 2, 3}, 8000)}};
    // emplace leaves an existing key alone, so "second" is dropped. The map is emptied first
    // because a clip already held for OTHER would win over both.
    for (const AudioStruct& e : audio.listAudioStruct) audio.audioDic.emplace(e.type, e.clip);
    runtime->ClearRecords();
    audio.PlaySound(AudioClipType::OTHER);
    const auto clips = runtime->PlayedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], "first");
}

}  // namespace dl::testing
