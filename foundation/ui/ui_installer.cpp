/*
 * Builds the screen frame, gives it container-based instantiation, injects it, and only then binds
 * it, so whoever resolves it gets a frame already set up.
 */
#include "foundation/ui/ui_installer.h"

#include "engine/scene/scene_manager.h"

namespace foundation {

void UIInstaller::InstallBindings(engine::di::Container& container) {
  UIFrame& frame = CreateUISystem(container);
  container.BindInstance<UIFrame>(frame);
}

UIFrame& UIInstaller::CreateUISystem(engine::di::Container& container) {
  UIFrame& frame = UIFrame::BuildUIFrame(*m_Scenes, m_Settings);
  frame.SetInstantiator(MakeInstantiator(container, *m_Scenes));
  frame.Inject(container);
  m_Frame = &frame;
  return frame;
}

UIFrame::Instantiator UIInstaller::MakeInstantiator(engine::di::Container& container,
                                                    engine::SceneManager& scenes) {
  engine::di::Container* c = &container;
  engine::SceneManager* s = &scenes;
  // The function keeps plain pointers, so the container and the scene manager must outlive every
  // use of it.
  return [c, s](const engine::Template& templ, engine::Transform& parent) {
    return c->InstantiatePrefab(*s, templ, &parent);
  };
}

}  // namespace foundation
