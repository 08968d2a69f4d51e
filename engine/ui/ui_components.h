#pragma once
// Registers the UI, animator and particle components under their type names ("RectTransform",
// "Canvas", "Image", "Button", "ScrollRect", "Animator", ...) so JSON templates can use them.
// Each component's Load reads the fields it documents; a field of the wrong type is a logged
// error and keeps its default.
//
//   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//    "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
//   {"type": "Image", "sprite": "coin", "color": [1, 1, 1, 1], "raycastTarget": true,
//    "fillAmount": 1, "imageType": "Filled"}
//   {"type": "Text", "text": "Play", "fontSize": 40, "richText": true}
//   {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
//    "horizontal": false, "movementType": "Clamped", "inertia": true}

namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

void RegisterUIComponents(ComponentRegistry& registry);

}  // namespace engine::ui
