/*
 * Looks up the object's RectTransform on first use, keeps it in a handle and passes dirty marks on
 * to it; an object without a rectangle ignores them.
 */
#include "engine/ui/ui_behaviour.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* UIBehaviour::OwnRect() const {
  if (RectTransform* r = m_OwnRect.Get()) return r;
  RectTransform* r = GetGameObject().GetComponent<RectTransform>();
  m_OwnRect = r;
  return r;
}

void UIBehaviour::SetLayoutDirty() const {
  if (RectTransform* r = OwnRect()) r->SetLayoutDirty();
}

void UIBehaviour::SetStructureDirty() const {
  if (RectTransform* r = OwnRect()) r->SetStructureDirty();
}

}  // namespace engine::ui
