#pragma once
// The cheats menu's levels panel: one row per chunk of the catalogue; clicking rows selects
// them in order, each selected row showing its place in the selection on a green marker, and
// play starts a game once something is selected.
//
//   LevelsPanel levels({"A", "B", "C"}, play);
//   levels.Start();
//   levels.SelectLevel(0); levels.SelectLevel(1); levels.SelectLevel(2);   // 1, 2, 3
//   levels.SelectLevel(1);                                                // A 1, C 2
//   levels.LoadSelectedLevels();                                          // play({"A", "C"})

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/color.h"

namespace devtools {

class LevelsPanel;

// One row: the chunk's name, its number in the selection (empty when not selected) and the
// marker's colour.
class ContentSection_Level {
 public:
  static constexpr engine::Color kSelectedMarker{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr engine::Color kUnselectedMarker = engine::Color::White();

  void Init(std::string chunkName, LevelsPanel& levelsPanel);
  // position: 1-based place in the selection, 0 for none.
  void RefreshIndex(int position);
  void OnButtonClick();

  const std::string& GetChunk() const { return m_Chunk; }
  const std::string& LevelName() const { return m_LevelName; }
  const std::string& IndexText() const { return m_IndexText; }
  engine::Color IndexImage() const { return m_IndexImage; }

 private:
  std::string m_LevelName;
  std::string m_IndexText;
  engine::Color m_IndexImage = kUnselectedMarker;
  std::string m_Chunk;
  LevelsPanel* m_LevelsPanel = nullptr;
};

class LevelsPanel {
 public:
  // play: presses play as the home screen's button would, with the selected chunks in order.
  using Play = std::function<void(const std::vector<std::string>& chunks)>;

  LevelsPanel(std::vector<std::string> chunkCategoryAll, Play play)
      : m_ChunkCategoryAll(std::move(chunkCategoryAll)), m_Play(std::move(play)) {}
  LevelsPanel(const LevelsPanel&) = delete;
  LevelsPanel& operator=(const LevelsPanel&) = delete;

  // One row per chunk, in the catalogue's order.
  void Start();
  // Selects the row, or deselects it when it is selected; then every row is renumbered.
  void SelectLevel(const ContentSection_Level& row);
  // By row position; a position with no row is logged and ignored.
  void SelectLevel(int row);
  void ResetState() { LoadDefaultLevels(); }
  // Clears the selection.
  void LoadDefaultLevels();
  // Nothing without a selection; else play with the selected chunks.
  void LoadSelectedLevels();

  const std::vector<ContentSection_Level>& Rows() const { return m_LevelSections; }
  std::vector<std::string> SelectedChunks() const;

 private:
  void Renumber();

  std::vector<std::string> m_ChunkCategoryAll;
  Play m_Play;
  std::vector<ContentSection_Level> m_LevelSections;
  // Positions in m_LevelSections, in selection order (the rows never move once made).
  std::vector<std::size_t> m_SelectedLevels;
};

}  // namespace devtools
