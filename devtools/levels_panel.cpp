/*
 * Keeps an ordered pick of level chunks and the rows that display it. A row's click goes to the
 * panel, which toggles that row's position in the selection and then repaints the rows from the
 * list, so the list alone decides the numbers shown. Start has to run first, since it makes the
 * rows that the positions refer to.
 */
#include "devtools/levels_panel.h"

#include <algorithm>

#include "engine/log/log.h"

namespace devtools {

void ContentSection_Level::Init(std::string chunkName, LevelsPanel& levelsPanel) {
  m_Chunk = std::move(chunkName);
  m_LevelName = m_Chunk;
  m_IndexText.clear();
  m_LevelsPanel = &levelsPanel;
}

void ContentSection_Level::RefreshIndex(int position) {
  m_IndexText = position > 0 ? std::to_string(position) : std::string();
  m_IndexImage = position > 0 ? kSelectedMarker : kUnselectedMarker;
}

void ContentSection_Level::OnButtonClick() {
  if (m_LevelsPanel) m_LevelsPanel->SelectLevel(*this);
}

void LevelsPanel::Start() {
  // The selection is dropped along with the rows, because its positions index the row list being
  // rebuilt.
  m_LevelSections.clear();
  m_SelectedLevels.clear();
  m_LevelSections.reserve(m_ChunkCategoryAll.size());
  for (const std::string& chunk : m_ChunkCategoryAll) {
    m_LevelSections.emplace_back().Init(chunk, *this);
  }
}

void LevelsPanel::SelectLevel(const ContentSection_Level& row) {
  // Rows are matched by address, so a copy of a row, even with the same chunk, selects nothing.
  const auto it = std::find_if(m_LevelSections.begin(), m_LevelSections.end(),
                               [&](const ContentSection_Level& r) { return &r == &row; });
  if (it == m_LevelSections.end()) return;
  SelectLevel(static_cast<int>(it - m_LevelSections.begin()));
}

void LevelsPanel::SelectLevel(int row) {
  if (row < 0 || row >= static_cast<int>(m_LevelSections.size())) {
    engine::log::Error("Cheats menu: there is no level row {} (the panel has {})", row,
                       m_LevelSections.size());
    return;
  }
  const auto position = static_cast<std::size_t>(row);
  if (const auto it = std::find(m_SelectedLevels.begin(), m_SelectedLevels.end(), position);
      it != m_SelectedLevels.end()) {
    // Erasing closes the gap: with rows 0, 1 and 2 selected, toggling 1 leaves {0, 2} and row 2
    // goes from number 3 to 2.
    m_SelectedLevels.erase(it);
  } else {
    m_SelectedLevels.push_back(position);
  }
  Renumber();
}

void LevelsPanel::LoadDefaultLevels() {
  m_SelectedLevels.clear();
  Renumber();
}

void LevelsPanel::LoadSelectedLevels() {
  if (m_SelectedLevels.empty()) return;
  if (m_Play) m_Play(SelectedChunks());
}

std::vector<std::string> LevelsPanel::SelectedChunks() const {
  std::vector<std::string> chunks;
  for (std::size_t i : m_SelectedLevels) chunks.push_back(m_LevelSections[i].GetChunk());
  return chunks;
}

void LevelsPanel::Renumber() {
  // Blanking the rows first wipes the number of one that has just left the selection.
  for (ContentSection_Level& row : m_LevelSections) row.RefreshIndex(0);
  for (std::size_t n = 0; n < m_SelectedLevels.size(); ++n) {
    m_LevelSections[m_SelectedLevels[n]].RefreshIndex(static_cast<int>(n) + 1);
  }
}

}  // namespace devtools
