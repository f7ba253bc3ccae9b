// The saved record under "Data" and the advance mode's sound switch.
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "advance_mode/advance_fixture.h"
#include "advance_mode/data_save_module.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"

namespace dl::testing {

// The expected text is compared character by character, so the order of the members and the
// decimal point of the volumes (0.0, not 0) are part of the stored format. Score, winCount and
// musicVolume are never set here and show their defaults of 0, 0 and 1.0.
TEST(DataSaveModuleTest, ItsTextHoldsTheSixMembersInOrderAndReadsBack) {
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

TEST(DataSaveModuleTest, TextThatIsNotAnObjectIsRefused) {
    // Two kinds of text are mixed here: broken JSON ("not json", "{", the empty text) and valid
    // JSON whose top value is not an object (an array, a number, null). Both must give an empty
    // optional rather than a record of defaults.
    for (const char* text : {"not json", "[1,2]", "42", "null", "{", ""})
        EXPECT_FALSE(DataSaveModule::FromJson(text)) << text;
}

// One member that is not of its type or range keeps its default; the others are the player's
// and load. A double beyond the float range must not become an infinity, which the next save
// would write as null.
TEST(DataSaveModuleTest, AnUnreadableMemberKeepsItsDefaultAndTheOthersLoad) {
    // The numbers sit just outside or far outside their types: 3000000000 is above the 32-bit
    // maximum of 2147483647, and 1e39 and -3.5e38 pass the float limit of about 3.4e38 on either
    // side. The second entry is the name expected in the list of unreadable members.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {R"("levelMax":"12")", "levelMax"},       {R"("levelMax":1e20)", "levelMax"},
        {R"("levelMax":3000000000)", "levelMax"}, {R"("levelMax":1.5)", "levelMax"},
        {R"("levelMax":null)", "levelMax"},       {R"("soundVolume":"loud")", "soundVolume"},
        {R"("soundVolume":1e39)", "soundVolume"}, {R"("soundVolume":-3.5e38)", "soundVolume"},
        {R"("soundVolume":null)", "soundVolume"}, {R"("musicVolume":[1])", "musicVolume"},
    };
    for (const auto& [member, name] : cases) {
        SCOPED_TRACE(member);
        // The readable values all differ from the defaults (levelMax 12 against 0, volumes 0
        // against 1), so the checks below can tell a loaded member from one that fell back.
        const std::string text =
            R"({"score":5,"bestScore":90000,"winCount":3,"levelMax":12,"soundVolume":0.0,)"
            R"("musicVolume":0.0,)" +
            member + "}";  // a later copy of a member replaces the first in the library
        std::vector<std::string> unreadable;
        const std::optional<DataSaveModule> record = DataSaveModule::FromJson(text, &unreadable);
        ASSERT_TRUE(record);
        EXPECT_EQ(unreadable, std::vector<std::string>{name});
        EXPECT_EQ(record->score, 5);
        EXPECT_EQ(record->bestScore, 90000);
        EXPECT_EQ(record->winCount, 3);
        // For the levelMax cases the result is 0 and not the 12 given earlier in the text: the bad
        // later copy hides the good one, and the string "12" is not converted to a number.
        EXPECT_EQ(record->levelMax, std::string(name) == "levelMax" ? 0 : 12);
        EXPECT_EQ(record->soundVolume, std::string(name) == "soundVolume" ? 1 : 0);
        EXPECT_EQ(record->musicVolume, std::string(name) == "musicVolume" ? 1 : 0);
        EXPECT_EQ(record->ToJson().find("null"), std::string::npos);
    }
    // A member that is absent keeps its default just as an unreadable one does, and the list of
    // unreadable names may be left out of the call.
    const std::optional<DataSaveModule> partial = DataSaveModule::FromJson(R"({"levelMax":9})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->levelMax, 9);
    EXPECT_EQ(partial->bestScore, 0);
    EXPECT_EQ(partial->musicVolume, 1);
}

TEST(DataSaveModuleTest, AVolumeJsonCannotHoldIsSavedAsItsDefault) {
    DataSaveModule record;
    record.bestScore = 90000;
    record.soundVolume = std::numeric_limits<float>::infinity();
    record.musicVolume = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::string> unreadable;
    const std::optional<DataSaveModule> back =
        DataSaveModule::FromJson(record.ToJson(), &unreadable);
    ASSERT_TRUE(back);
    // An empty list shows that the default was put in when the text was written. Had ToJson
    // written null, reading it back would have reported the member, as in the null cases above.
    EXPECT_TRUE(unreadable.empty());
    EXPECT_EQ(back->bestScore, 90000);
    EXPECT_EQ(back->soundVolume, 1);
    EXPECT_EQ(back->musicVolume, 1);
}

class AdvanceRecordTest : public AdvanceTest {
protected:
    // The base SetUp is not called, so a test can fill the store before it calls Build, which is
    // when the stored values must already be there.
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);  // the scene is built by each test
    }
};

TEST_F(AdvanceRecordTest, AFirstStartHasANewRecordAndTheWinCounterShowsNought) {
    Build();
    EXPECT_EQ(DragAndMergeManager::dataSave.get().levelMax, 0);
    EXPECT_EQ(DragAndMergeManager::dataSave.get().soundVolume, 1);
    TapPlay();
    EXPECT_EQ(gc().hud().labels.winCount->text, "x 0");
}

// Unreadable text gives a new record and a warning; the game plays on and the store keeps the
// rest of what it holds.
TEST_F(AdvanceRecordTest, AnUnreadableRecordStartsANewOneAndTouchesNothingElse) {
    store.SetString("Data", R"({"bestScore":900)");  // cut off
    store.SetInt("Coins", 77);
    // The capture has to start before Build, because the warning is logged while the scene is
    // being built.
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

// A record with one member beyond its range keeps its best and wins through a start and a save.
TEST_F(AdvanceRecordTest, AnOutOfRangeMemberCostsNeitherTheBestNorTheWins) {
    store.SetString("Data",
                    R"({"score":0,"bestScore":90000,"winCount":3,"levelMax":12,"soundVolume":1e39,)"
                    R"("musicVolume":1.0})");
    Log::StartCapture();
    Build();
    EXPECT_TRUE(Log::Contains("\"soundVolume\" of the saved record cannot be read"));
    Log::StopCapture();
    EXPECT_EQ(DragAndMergeManager::dataSave.get().bestScore, 90000);
    EXPECT_EQ(DragAndMergeManager::dataSave.get().soundVolume, 1);
    DragAndMergeManager::SaveData();

    // The saved text is parsed again instead of being compared, so this also proves that the
    // replaced volume was written in a form that can be read.
    const std::optional<DataSaveModule> saved = DataSaveModule::FromJson(store.GetString("Data"));
    ASSERT_TRUE(saved) << store.GetString("Data");
    EXPECT_EQ(saved->bestScore, 90000);
    EXPECT_EQ(saved->winCount, 3);
    EXPECT_EQ(saved->levelMax, 12);
    EXPECT_EQ(saved->soundVolume, 1);
    TapPlay();
    EXPECT_EQ(gc().hud().labels.winCount->text, "x 3");
}

TEST_F(AdvanceRecordTest, SavingWritesTheRecordToDiskAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() / "doublane-advance-record";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "store.json").string();
    // A file left by an interrupted run could satisfy the search below without any save.
    std::filesystem::remove(path);
    {
        KeyValueStore file(path);
        KeyValueStore::SetCurrent(&file);
        DragAndMergeManager::dataSave.get().bestScore = 25;
        DragAndMergeManager::SaveData();
        // The file is read while its store is still alive, so the text must have come from
        // SaveData and not from the store's destructor.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // The record is held as a string inside the store's own JSON, so its quotes appear escaped
        // on disk and the raw literal includes the backslashes.
        EXPECT_NE(text.str().find(R"(\"bestScore\":25)"), std::string::npos) << text.str();
        // The fixture's store must be current again before the local one is destroyed at the end
        // of the block, or the current store would be a dangling pointer.
        KeyValueStore::SetCurrent(&store);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AdvanceRecordTest, TheSoundSwitchTurnsEffectsAndMusicTogetherAndIsStored) {
    store.SetFloat("soundVolume", 0);
    Build();
    DragAndMergeAudioManager& audio = *DragAndMergeAudioManager::instance;
    EXPECT_EQ(audio.soundVolume, 0);
    EXPECT_EQ(audio.AS_SOUND->Volume(), 0);  // the stored switch holds from the start
    EXPECT_EQ(audio.GetSoundStatus(), "icons/sound_off.svg");
    // Checked a second time because asking for the icon must not change the volume.
    EXPECT_EQ(audio.AS_SOUND->Volume(), 0);
    audio.ChangeSoundStatus();
    EXPECT_EQ(audio.soundVolume, 1);
    EXPECT_EQ(audio.AS_SOUND->Volume(), 1);
    EXPECT_EQ(audio.AS_MUSIC->Volume(), 1);
    // The fallback of -1 is neither switch position, so a missing key cannot pass for a stored 1.
    EXPECT_EQ(store.GetFloat("soundVolume", -1), 1);
}

TEST_F(AdvanceRecordTest, TheFirstClipOfAKindIsTheOneThatPlays) {
    Build();
    DragAndMergeAudioManager& audio = *DragAndMergeAudioManager::instance;
    audio.audioDic.clear();
    audio.listAudioStruct = {{AudioClipType::OTHER, AudioClip("first", {1, 2, 3}, 8000)},
                             {AudioClipType::OTHER, AudioClip("second", {1, 2, 3}, 8000)}};
    // emplace leaves an entry that is already there, so the second clip of the same type is
    // dropped. Assigning through the key instead would let the last one win.
    for (const AudioStruct& e : audio.listAudioStruct) audio.audioDic.emplace(e.type, e.clip);
    // Clears whatever was recorded so far, so the count of one below covers only this PlaySound
    // call.
    runtime->ClearRecords();
    audio.PlaySound(AudioClipType::OTHER);
    const auto clips = runtime->PlayedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], "first");
}

}  // namespace dl::testing
