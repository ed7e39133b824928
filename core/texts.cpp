/*
 * Holds the game's own texts in a table with one row per GameTextId, in the enum's order, and one
 * column per language, Japanese first. GameTextIn looks a text up for a given language; GameText
 * uses the language in game_options.
 */
#include "core/texts.h"

#include "core/game_options.h"

// Japanese, English. Texts that take numbers keep the same conversions in both.
static const char* const kTexts[TEXT_COUNT][LANGUAGE_COUNT] = {
    {"フルスクリーンモードで起動しますか？", "Start in full screen mode?"},
    {"スクリーン設定", "Screen settings"},
    {"一時停止", "Paused"},
    {"ゲームに戻る", "Back to the game"},
    {"タイトルへ戻る", "Back to the title"},
    {"終了する", "Quit"},
    {"不明なメニューが選択されました\n", "An unknown menu item was chosen\n"},
    {"不明なfunc_state", "Unknown func_state"},
    {"CheckStatePadに渡した値が不正です\n", "CheckStatePad was given a bad button number\n"},
    {"effect設定エラー", "Bad effect kind"},
    {"敵配置ファイルが%d体を超えたので残りを読みません\n",
     "The enemy placement file has more than %d enemies; the rest is not read\n"},
    {"敵配置ファイルに%d文字を超える値があるので読むのをやめます\n",
     "The enemy placement file has a value longer than %d characters; reading stops\n"},
    {"地形の線分が%d本を超えたので残りを読みません\n",
     "The map has more than %d terrain segments; the rest is not read\n"},
    {"ゲームを終了してください", "Please quit the game"},
    {"読み込みエラー", "Load error"},
    {"アシスト", "assisted"},
    {"アシストを使ったプレイ", "Played with assists"},
    {"ステージ%d クリア  %s", "Stage %d clear  %s"},
    {"ベスト  %s", "Best  %s"},
    {"新記録", "New best"},
};

const char* GameTextIn(int language, int id) {
  // An id outside the table gives an empty string instead of reading past the table.
  if (id < 0 || id >= TEXT_COUNT) return "";
  // An unknown language falls back to Japanese, so a bad language value still yields a text.
  if (language < 0 || language >= LANGUAGE_COUNT) language = LANGUAGE_JA;
  return kTexts[id][language];
}

// Reads game_options on each call, so a language change shows in the next text asked for.
const char* GameText(int id) { return GameTextIn(game_options.language, id); }
