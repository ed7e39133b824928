// Loading a stage: the files of each stage in their order, what is released
// on the way, and the two load errors that are shown.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "assets/catalogue.h"
#include "boss/boss.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "stage/camera.h"
#include "stage/stage_rows.h"
#include "stage/stage_setup.h"
#include "stage/stage_start.h"
#include "terrain/terrain.h"

namespace fs = std::filesystem;

namespace {

// One load: a sheet of `frames` cells (one row of square cells of `cell` px,
// the stage picture's 98 cells of 640 x 480 for the halves), or a single
// picture when frames is 0.
struct Load {
  std::string path;
  int frames, cell;
};

const int kHalf = -1;  // `cell` of a stage picture half

// A sheet, cut into the frames and square cells the catalogue gives it.
Load Sheet(const std::string& path) {
  const SheetForm* form = FindSheetForm(path.c_str());
  EXPECT_NE(form, nullptr) << path << " is not in kSheetForms";
  if (form == nullptr) return {path, -1, -1};
  EXPECT_EQ(form->cell_w, form->cell_h) << path;
  return {path, form->frames, form->cell_w};
}

Load Single(const std::string& path) { return {path, 0, 0}; }

std::vector<Load> StageLoads(int stage) {
  std::string dir = "dat/img/stage" + std::to_string(stage) + "/";
  std::vector<Load> loads = {{dir + "haikei1.jpg", 98, kHalf}, {dir + "haikei2.jpg", 98, kHalf}};
  auto add = [&](std::vector<Load> more) { loads.insert(loads.end(), more.begin(), more.end()); };
  auto boss = [&](const std::string& name, const char* jump) {
    std::string b = dir + name;
    return std::vector<Load>{Sheet(b + "_run.png"),      Sheet(b + "_dash.png"),
                             Sheet(b + "_stop.png"),     Sheet(b + "_runshot.png"),
                             Sheet(b + "_dashshot.png"), Single(b + jump),
                             Single(b + "_jumpshot.png"), Single(b + "_shot.png"),
                             Single(b + "_bullet.png"),  Single(b + "_damage.png")};
  };
  const Load bullet = Single("dat/img/char/enemy_bullet.png");
  const std::vector<Load> life_bar = {Single("dat/img/char/bosshp.png"),
                                      Single("dat/img/char/boss_hpbox.png")};
  switch (stage) {
    case 1:
      add({Sheet(dir + "enemy01.png"), Sheet(dir + "enemy02.png"), Sheet(dir + "enemy03.png"), bullet});
      add(boss("hondra", "_jump.png"));
      add(life_bar);
      break;
    case 2:
      add({Sheet(dir + "enemy01.png"), Single(dir + "enemy02.png"), Sheet(dir + "enemy03.png"), bullet});
      add({Sheet(dir + "gelmina_stop.png"), Single(dir + "gelmina_shot.png"),
           Single(dir + "gelmina_shot.png"), Single(dir + "gelmina_shot.png"),
           Single(dir + "gelmina_bullet.png"), Single(dir + "gelmina_damage.png")});
      add(life_bar);
      break;
    case 3:
      add({Sheet(dir + "enemy01.png"), Sheet(dir + "enemy02.png"), Sheet(dir + "enemy03.png"), bullet});
      add(boss("dolcet", "_jump1.png"));
      add(life_bar);
      break;
    case 4: {
      add({Sheet(dir + "enemy01.png"), Sheet(dir + "enemy02.png"), Sheet(dir + "enemy03.png"), bullet});
      std::string v = dir + "vaunra", s = dir + "sceline";
      add({Sheet(v + "_run.png"), Sheet(v + "_run.png"), Sheet(v + "_dash.png"),
           Sheet(v + "_stop.png"), Sheet(v + "_dashshot.png"), Single(v + "_jump1.png"),
           Single(v + "_jumpshot.png"), Single(v + "_shot.png"), Single(v + "_bullet.png"),
           Single(v + "_damage.png")});
      add(life_bar);
      add({Sheet(s + "_run.png"), Sheet(s + "_run.png"), Sheet(s + "_dash.png"),
           Sheet(s + "_dash.png"), Sheet(s + "_stop.png"), Single(s + "_jump1.png"),
           Single(s + "_jumpshot.png"), Single(s + "_shot.png"), Single(s + "_bullet.png"),
           Single(s + "_damage.png")});
      break;
    }
  }
  return loads;
}

// A data root holding every picture of the four stages (links to fixture
// pictures: the halves only 2 x 2 cells large, which keeps decoding quick) and
// a one-segment map per stage whose first x is the stage number.
class StageSetUp : public ::testing::Test {
 protected:
  std::string root;

  void SetUp() override {
    char tmpl[] = "/tmp/grelvane_stage_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::string pictures = std::string(FIXTURE_DIR) + "/stage/pictures/";
    for (int stage = 1; stage <= 4; stage++) {
      for (const Load& load : StageLoads(stage)) {
        fs::path p = fs::path(root) / load.path;
        fs::create_directories(p.parent_path());
        if (!fs::exists(fs::symlink_status(p)))
          fs::create_symlink(pictures + (load.cell == kHalf ? "half_corner.png" : "sheet.png"), p);
      }
      fs::create_directories(root + "/dat/mapdat");
      std::ofstream(root + "/dat/mapdat/stage" + std::to_string(stage) + "map.txt")
          << stage << ", 1000, 900, 1000\n";
    }
    KitHostConfig config;
    config.headless = 1;
    config.data_root = root.c_str();
    KitConfigure(config);
    RecReset();
  }
  void TearDown() override { fs::remove_all(root); }

  void Remove(const std::string& path) { fs::remove(fs::path(root) / path); }
  void LinkFullSizeHalves(int stage) {
    for (const char* half : {"/haikei1.jpg", "/haikei2.jpg"}) {
      std::string path = "dat/img/stage" + std::to_string(stage) + half;
      Remove(path);
      fs::create_symlink(std::string(FIXTURE_DIR) + "/stage/pictures/half.png", fs::path(root) / path);
    }
  }

  // The picture loads recorded since the last RecClearCalls, as Loads.
  static std::vector<Load> RecordedLoads() {
    std::vector<Load> loads;
    for (const RecordedCall& c : RecordedCalls()) {
      if (c.op == "LoadImage") loads.push_back({c.text, 0, 0});
      if (c.op == "LoadImageFrames") {
        bool half = c.args == std::vector<double>{98, 16, 3, 640, 480};
        bool row_of_squares = c.args[1] == c.args[0] && c.args[2] == 1 && c.args[3] == c.args[4];
        EXPECT_TRUE(half || row_of_squares) << c.text;
        loads.push_back({c.text, (int)c.args[0], half ? kHalf : (int)c.args[3]});
      }
    }
    return loads;
  }
};

void ExpectSameLoads(const std::vector<Load>& got, const std::vector<Load>& want, int stage) {
  ASSERT_EQ(got.size(), want.size()) << "stage " << stage;
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(got[i].path, want[i].path) << "stage " << stage << " load " << i;
    EXPECT_EQ(got[i].frames, want[i].frames) << want[i].path;
    EXPECT_EQ(got[i].cell, want[i].cell) << want[i].path;
  }
}

// Every picture handle the stage tables hold.
std::vector<int> TableHandles() {
  std::vector<int> h(background_frames, background_frames + 2 * BACKGROUND_HALF_FRAMES);
  for (auto& set : enemy_images) h.insert(h.end(), set, set + ENEMY_IMAGE_FRAMES);
  h.push_back(enemy_bullet_image);
  for (const BossImageSet& b : boss_images) {
    h.insert(h.end(), b.run, b.run + 6);
    h.insert(h.end(), b.dash, b.dash + 4);
    h.insert(h.end(), b.stop, b.stop + 2);
    h.insert(h.end(), b.runshot, b.runshot + 6);
    h.insert(h.end(), b.dashshot, b.dashshot + 4);
    h.insert(h.end(), {b.jump, b.jumpshot, b.shot, b.bullet, b.damage});
  }
  h.push_back(boss_hp_unit_image);
  h.push_back(boss_hp_box_image);
  return h;
}

// Nothing leaks: every live picture is held by a slot, each by one slot only.
void ExpectNoLeak(int stage) {
  std::set<int> held;
  for (int h : TableHandles()) {
    if (h <= 0) continue;
    EXPECT_NE(RecImagePath(h), "") << "stage " << stage << ": a slot holds a released picture";
    EXPECT_TRUE(held.insert(h).second) << "stage " << stage << ": handle " << h << " in two slots";
  }
  EXPECT_EQ(RecLiveImageCount(), (int)held.size()) << "stage " << stage;
}

TEST_F(StageSetUp, EachStageLoadsItsFilesInOrderAndReadsItsMap) {
  for (int stage = 1; stage <= 4; stage++) {
    RecClearCalls();
    SetUpStage(stage_rows[stage - 1]);
    ExpectSameLoads(RecordedLoads(), StageLoads(stage), stage);
    ASSERT_EQ(terrain_segment_count, 1) << "stage " << stage;
    EXPECT_EQ(terrain_segments[0].x1, stage);
    EXPECT_TRUE(RecCallsOf("ShowMessageBox").empty());
  }
}

TEST_F(StageSetUp, EachHalfIsCutIntoSixteenByThreeCells) {
  LinkFullSizeHalves(1);
  SetUpStage(stage_rows[0]);
  for (int half = 0; half < 2; half++)
    for (int i = 0; i < BACKGROUND_HALF_FRAMES; i++) {
      int handle = background_frames[BACKGROUND_HALF_FRAMES * half + i];
      if (i < 48) {
        EXPECT_EQ(RecImageFrame(handle), i);
        EXPECT_EQ(RecImagePath(handle), "dat/img/stage1/haikei" + std::to_string(half + 1) + ".jpg");
      } else {
        EXPECT_EQ(handle, -1) << "entry " << i << " lies outside the 16 x 3 grid";
      }
    }
}

TEST_F(StageSetUp, StageAfterStageReleasesWhatItLoadsOver) {
  for (int game = 0; game < 2; game++)
    for (int stage = 1; stage <= 4; stage++) {
      SetUpStage(stage_rows[stage - 1]);
      ExpectNoLeak(stage);
    }
}

TEST_F(StageSetUp, SecondStageKeepsTheFirstBossWalkingPictures) {
  SetUpStage(stage_rows[0]);
  int run0 = boss_images[0].run[0], dash3 = boss_images[0].dash[3];
  int runshot5 = boss_images[0].runshot[5], dashshot0 = boss_images[0].dashshot[0];
  int stop0 = boss_images[0].stop[0], frame4 = enemy_images[2][4];
  SetUpStage(stage_rows[1]);
  EXPECT_EQ(boss_images[0].run[0], run0);
  EXPECT_EQ(boss_images[0].dash[3], dash3);
  EXPECT_EQ(boss_images[0].runshot[5], runshot5);
  EXPECT_EQ(boss_images[0].dashshot[0], dashshot0);
  EXPECT_EQ(RecImagePath(run0), "dat/img/stage1/hondra_run.png");
  EXPECT_EQ(RecImageFrame(dash3), 3);
  // Stage 2's third enemy sheet has four frames: the fifth stays stage 1's.
  EXPECT_EQ(enemy_images[2][4], frame4);
  EXPECT_EQ(RecImagePath(frame4), "dat/img/stage1/enemy03.png");
  // What stage 2 loads over is released.
  EXPECT_EQ(RecImagePath(stop0), "");
  EXPECT_EQ(RecImagePath(boss_images[0].stop[0]), "dat/img/stage2/gelmina_stop.png");
}

TEST_F(StageSetUp, NewGameReleasesTheLastStageOfTheGameBefore) {
  for (int stage = 1; stage <= 4; stage++) SetUpStage(stage_rows[stage - 1]);
  std::vector<int> before = TableHandles();
  int old_bullet = enemy_bullet_image;  // released when its slot is loaded again
  int second_boss_run = boss_images[1].run[0];
  ASSERT_EQ(RecImagePath(second_boss_run), "dat/img/stage4/sceline_run.png");
  RecClearCalls();
  SetUpStage(stage_rows[0]);
  // Everything is released before the first load of the new game.
  const std::vector<RecordedCall>& calls = RecordedCalls();
  size_t first_load = 0;
  while (first_load < calls.size() && calls[first_load].op != "LoadImageFrames") first_load++;
  std::set<int> released;
  for (size_t i = 0; i < first_load; i++)
    if (calls[i].op == "DeleteImage") released.insert((int)calls[i].args[0]);
  for (int h : before) {
    if (h > 0 && h != old_bullet) {
      EXPECT_TRUE(released.count(h)) << h;
    }
  }
  EXPECT_EQ(RecImagePath(second_boss_run), "");
  EXPECT_EQ(boss_images[1].run[0], -1) << "the second boss draws nothing in stage 1";
  ExpectNoLeak(1);
}

// At the title the game played before is over: its pictures go there, and
// the new game's stage is asked for ahead: the screens it opens on, then
// every picture file in loading order. A stage's own load asks for what was
// not asked for yet, loads the halves and joins them side by side.
TEST_F(StageSetUp, TheTitleReleasesTheGameBeforeAndAsksForTheStageAhead) {
  for (int stage = 1; stage <= 4; stage++) SetUpStage(stage_rows[stage - 1]);
  std::vector<int> before = TableHandles();
  int old_bullet = enemy_bullet_image;  // released when its slot is loaded again
  RecClearCalls();
  PrepareNewGameStage(2);
  for (int h : before) {
    if (h > 0 && h != old_bullet) {
      EXPECT_EQ(RecImagePath(h), "") << h;
    }
  }
  EXPECT_TRUE(RecCallsOf("LoadImageFrames").empty()) << "the title loads nothing";
  std::vector<RecordedCall> asked = RecCallsOf("PrefetchImageFrames");
  ASSERT_EQ(asked.size(), 1u) << "stage 3 opens on its first half alone";
  EXPECT_EQ(asked[0].text, "dat/img/stage3/haikei1.jpg");
  EXPECT_EQ(std::vector<double>(asked[0].args.begin(), asked[0].args.begin() + 4),
            (std::vector<double>{16, 3, 640, 480}));

  std::vector<std::string> pictures_asked;
  for (const RecordedCall& c : RecCallsOf("PrefetchImage")) pictures_asked.push_back(c.text);

  RecClearCalls();
  SetUpStage(stage_rows[2]);
  // Every picture after the halves was asked for, in the order it loads.
  std::vector<std::string> pictures_loaded;
  for (const Load& load : RecordedLoads())
    if (load.cell != kHalf) pictures_loaded.push_back(load.path);
  EXPECT_EQ(pictures_asked, pictures_loaded);
  std::vector<std::string> order;
  for (const RecordedCall& c : RecordedCalls())
    if (c.op == "PrefetchImageFrames" || c.op == "LoadImageFrames") order.push_back(c.op + " " + c.text);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
            (std::vector<std::string>{"PrefetchImageFrames dat/img/stage3/haikei1.jpg",
                                      "LoadImageFrames dat/img/stage3/haikei1.jpg",
                                      "LoadImageFrames dat/img/stage3/haikei2.jpg"}));
  std::vector<RecordedCall> joined = RecCallsOf("JoinImageSheets");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].args,
            (std::vector<double>{(double)background_frames[0], (double)background_frames[BACKGROUND_HALF_FRAMES]}))
      << "half 1 continues half 0 to the right";
  ExpectNoLeak(3);

  RecClearCalls();
  PrepareNewGameStage(4);  // no such stage: released, nothing asked for
  EXPECT_TRUE(RecCallsOf("PrefetchImageFrames").empty());
  EXPECT_EQ(background_frames[0], -1);
}

// The screens asked for ahead of each stage are the ones its camera draws
// as it opens (and as play restarts at its beginning): no more, no fewer.
TEST_F(StageSetUp, TheScreensAskedForAheadAreTheOnesTheStageOpensOn) {
  for (int stage = 1; stage <= 4; stage++) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    LinkFullSizeHalves(stage);
    RecClearCalls();
    PrepareNewGameStage(stage - 1);
    std::set<std::pair<std::string, int>> asked, drawn;
    for (const RecordedCall& c : RecCallsOf("PrefetchImageFrames"))
      for (size_t i = 4; i < c.args.size(); i++) asked.insert({c.text, (int)c.args[i]});
    SetUpStage(stage_rows[stage - 1]);
    StartPlay(stage_rows[stage - 1], stage_rows[stage - 1].start);
    RecClearCalls();
    DrawStageBackground();
    for (const RecordedCall& c : RecCallsOf("DrawImage"))
      drawn.insert({RecImagePath((int)c.args[2]), RecImageFrame((int)c.args[2])});
    EXPECT_EQ(asked, drawn);
    EXPECT_GE(asked.size(), 4u);
  }
}

// As a stage ends its boss's fall asks for the next stage ahead, beside the
// stage still shown; after the last there is none.
TEST_F(StageSetUp, AStagesEndAsksForTheNextAhead) {
  SetUpStage(stage_rows[0]);
  RecClearCalls();
  PrepareNextStage(1);
  std::vector<RecordedCall> asked = RecCallsOf("PrefetchImageFrames");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "dat/img/stage2/haikei1.jpg");
  EXPECT_FALSE(RecCallsOf("PrefetchImage").empty());
  EXPECT_TRUE(RecCallsOf("DeleteImage").empty()) << "the stage shown keeps its pictures";
  RecClearCalls();
  PrepareNextStage(4);
  EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(StageSetUp, MissingFirstHalfIsShownOnlyOnStagesThreeAndFour) {
  for (int stage = 1; stage <= 4; stage++)
    Remove("dat/img/stage" + std::to_string(stage) + "/haikei1.jpg");
  for (int stage = 1; stage <= 4; stage++) {
    RecClearCalls();
    SetUpStage(stage_rows[stage - 1]);
    // The box comes right after the failed first half, before the second.
    std::vector<std::string> ops;
    for (const RecordedCall& c : RecordedCalls())
      if (c.op == "ShowMessageBox" || c.op == "LoadImageFrames") ops.push_back(c.op);
    std::vector<std::string> expected = {"LoadImageFrames", "LoadImageFrames"};
    if (stage >= 3) expected.insert(expected.begin() + 1, "ShowMessageBox");
    ASSERT_GE(ops.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + expected.size()), expected)
        << "stage " << stage;
    std::vector<RecordedCall> boxes = RecCallsOf("ShowMessageBox");
    ASSERT_EQ(boxes.size(), stage >= 3 ? 1u : 0u) << "stage " << stage;
    if (stage >= 3) {
      EXPECT_EQ(boxes[0].text, "ゲームを終了してください\n読み込みエラー");
      EXPECT_EQ(boxes[0].args[0], MB_OK);
    }
    // The map is read after the box, whatever the picture.
    EXPECT_EQ(terrain_segments[0].x1, stage);
    EXPECT_EQ(background_frames[0], -1);
  }
}

TEST_F(StageSetUp, MissingMapIsShownAndTheTerrainStays) {
  SetUpStage(stage_rows[0]);
  Remove("dat/mapdat/stage2map.txt");
  RecClearCalls();
  SetUpStage(stage_rows[1]);
  std::vector<RecordedCall> boxes = RecCallsOf("ShowMessageBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ゲームを終了してください\n読み込みエラー");
  EXPECT_EQ(boxes[0].args[0], MB_OK);
  ASSERT_EQ(terrain_segment_count, 1);
  EXPECT_EQ(terrain_segments[0].x1, 1) << "stage 1's terrain is kept";
  // The rest of the stage is still loaded.
  EXPECT_EQ(RecImagePath(boss_hp_box_image), "dat/img/char/boss_hpbox.png");
}

}  // namespace
