#include "engine/render/debug_console_view.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/debug_console.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace engine::render {

struct DebugConsoleView::Impl {
  Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  debug::DebugConsole* console = nullptr;
  ImGuiContext* context = nullptr;
  SDL_Texture* fontTexture = nullptr;
  // What is being typed into each text or number field, by its "Container.Value" name.
  std::map<std::string, std::string> edits;
  std::string lastResult;

  bool OnEvent(const SDL_Event& e) {
    ImGui::SetCurrentContext(context);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
      console->TogglePanel();
      return true;
    }
    if (!console->IsPanelOpen()) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
      default:
        return false;
    }
  }

  void Run(const std::string& command) {
    const debug::DebugConsole::Result r = console->Execute(command);
    lastResult = r.text;
    if (r.ok()) {
      log::Info("Console: {}", r.text);
    } else {
      log::Warning("Console: {}", r.text);
    }
  }

  void DrawValue(const std::string& owner, const debug::OptionValue& v) {
    const std::string name = owner + "." + v.name;
    const std::string current = v.get ? v.get() : std::string();
    ImGui::PushID(name.c_str());
    if (!v.set) {
      ImGui::Text("%s: %s", v.name.c_str(), current.c_str());
    } else if (v.kind == debug::OptionKind::Bool) {
      bool b = current == "true";
      if (ImGui::Checkbox(v.name.c_str(), &b)) Run(name + "=" + (b ? "true" : "false"));
    } else if (v.kind == debug::OptionKind::Choice) {
      if (ImGui::BeginCombo(v.name.c_str(), current.c_str())) {
        for (const std::string& choice : v.choices) {
          if (ImGui::Selectable(choice.c_str(), choice == current)) Run(name + "=" + choice);
        }
        ImGui::EndCombo();
      }
    } else {
      // Numbers and texts are typed and applied on Enter; meanwhile the field keeps the typing.
      std::string& text = edits[name];
      if (!ImGui::IsItemActive() && text.empty()) text = current;
      if (ImGui::InputText(v.name.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
        Run(name + "=" + text);
        text.clear();
      }
    }
    ImGui::PopID();
  }

  void DrawContainer(const debug::OptionContainer& container) {
    ImGui::PushID(container.Name().c_str());
    for (const debug::OptionValue& v : container.Values()) DrawValue(container.Name(), v);
    for (const debug::OptionButton& b : container.Buttons()) {
      if (ImGui::Button(b.name.c_str())) Run(container.Name() + "." + b.name);
    }
    ImGui::PopID();
  }

  const debug::OptionContainer* Find(std::string_view name) const {
    for (const auto& c : console->Containers()) {
      if (c->Name() == name) return c.get();
    }
    return nullptr;
  }

  // A menu is a container whose Choice value "Tab" names other containers: they are drawn as
  // its tabs in a window of its own, and so are left out of the console's list. Its optional
  // read-only "Beside" names containers drawn under the open tab, its optional "Shown" whether
  // the window is drawn.
  static const debug::OptionValue* TabsOf(const debug::OptionContainer& c) {
    const debug::OptionValue* tabs = c.FindValue("Tab");
    return tabs && tabs->kind == debug::OptionKind::Choice ? tabs : nullptr;
  }

  static std::vector<std::string> BesideOf(const debug::OptionContainer& menu) {
    std::vector<std::string> names;
    const debug::OptionValue* beside = menu.FindValue("Beside");
    if (!beside || !beside->get) return names;
    std::string list = beside->get();
    for (std::size_t start = 0; start < list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      if (comma > start) names.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
    return names;
  }

  std::set<std::string> DrawnInMenus() const {
    std::set<std::string> names;
    for (const auto& c : console->Containers()) {
      const debug::OptionValue* tabs = TabsOf(*c);
      if (!tabs) continue;
      names.insert(c->Name());
      names.insert(tabs->choices.begin(), tabs->choices.end());
      for (std::string& n : BesideOf(*c)) names.insert(std::move(n));
    }
    return names;
  }

  void DrawMenu(const debug::OptionContainer& menu, const debug::OptionValue& tabs, int order) {
    if (const debug::OptionValue* shown = menu.FindValue("Shown"); shown && shown->get &&
                                                                  shown->get() != "true") {
      return;
    }
    ImGui::SetNextWindowPos(ImVec2(380.0f + 20.0f * float(order), 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin(menu.Name().c_str(), &open)) {
      const std::string current = tabs.get ? tabs.get() : std::string();
      ImGui::PushID(menu.Name().c_str());
      // The open tab's button is red, the others yellow; they wrap at the window's edge.
      const ImGuiStyle& style = ImGui::GetStyle();
      const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
      for (std::size_t i = 0; i < tabs.choices.size(); ++i) {
        const std::string& tab = tabs.choices[i];
        const bool selected = tab == current;
        ImGui::PushStyleColor(ImGuiCol_Button, selected ? ImVec4(0.85f, 0.1f, 0.1f, 1)
                                                        : ImVec4(0.95f, 0.85f, 0.1f, 1));
        ImGui::PushStyleColor(ImGuiCol_Text, selected ? ImVec4(1, 1, 1, 1) : ImVec4(0, 0, 0, 1));
        const float width = ImGui::CalcTextSize(tab.c_str()).x + 2 * style.FramePadding.x;
        if (i > 0 && ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) {
          ImGui::SameLine();
        }
        if (ImGui::Button(tab.c_str()) && !selected) Run(menu.Name() + "." + tabs.name + "=" + tab);
        ImGui::PopStyleColor(2);
      }
      ImGui::PopID();
      ImGui::Separator();
      if (const debug::OptionContainer* panel = Find(current)) DrawContainer(*panel);
      for (const std::string& name : BesideOf(menu)) {
        if (const debug::OptionContainer* beside = Find(name)) {
          ImGui::Separator();
          ImGui::TextUnformatted(name.c_str());
          DrawContainer(*beside);
        }
      }
    }
    ImGui::End();
    if (!open) {
      if (const debug::OptionValue* shown = menu.FindValue("Shown"); shown && shown->set) {
        Run(menu.Name() + ".Shown=false");
      }
    }
  }

  void DrawPanel() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 480), ImGuiCond_FirstUseEver);
    const std::set<std::string> inMenus = DrawnInMenus();
    bool open = true;
    if (ImGui::Begin("Debug console (F1)", &open)) {
      for (const auto& container : console->Containers()) {
        if (inMenus.count(container->Name())) continue;
        if (!ImGui::CollapsingHeader(container->Name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        DrawContainer(*container);
      }
      if (!lastResult.empty()) {
        ImGui::Separator();
        ImGui::TextWrapped("%s", lastResult.c_str());
      }
    }
    ImGui::End();
    // A copy: a menu's command may add or remove containers.
    const auto containers = console->Containers();
    int order = 0;
    for (const auto& c : containers) {
      if (const debug::OptionValue* tabs = TabsOf(*c)) DrawMenu(*c, *tabs, order++);
    }
    if (!open) console->ClosePanel();
  }

  void Render(ImDrawData* data) {
    int windowW = 1, windowH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    float oldX = 1, oldY = 1;
    SDL_RenderGetScale(renderer, &oldX, &oldY);
    // ImGui works in window points; the renderer in the drawable's pixels.
    SDL_RenderSetScale(renderer, windowW > 0 ? float(outW) / float(windowW) : 1.0f,
                       windowH > 0 ? float(outH) / float(windowH) : 1.0f);
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
      const ImDrawList* list = data->CmdLists[n];
      const ImDrawVert* vertices = list->VtxBuffer.Data;
      const ImDrawIdx* indices = list->IdxBuffer.Data;
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback) continue;
        const SDL_Rect clip{int(cmd.ClipRect.x - origin.x), int(cmd.ClipRect.y - origin.y),
                            int(cmd.ClipRect.z - cmd.ClipRect.x), int(cmd.ClipRect.w - cmd.ClipRect.y)};
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(renderer, &clip);
        const ImDrawVert* v = vertices + cmd.VtxOffset;
        SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x,
                              sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&v->col),
                              sizeof(ImDrawVert), &v->uv.x, sizeof(ImDrawVert),
                              list->VtxBuffer.Size - int(cmd.VtxOffset), indices + cmd.IdxOffset,
                              int(cmd.ElemCount), sizeof(ImDrawIdx));
      }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetScale(renderer, oldX, oldY);
  }
};

std::unique_ptr<DebugConsoleView> DebugConsoleView::Create(Window& window,
                                                           debug::DebugConsole& console) {
  auto impl = std::make_unique<Impl>();
  impl->window = &window;
  impl->console = &console;
  impl->renderer = static_cast<SDL_Renderer*>(window.GetRenderer().NativeHandle());
  if (!impl->renderer) {
    log::Error("Debug console: the window has no renderer to draw the panel with");
    return nullptr;
  }
  impl->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(impl->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(static_cast<SDL_Window*>(window.NativeHandle()));
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  impl->fontTexture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_STATIC, width, height);
  if (!impl->fontTexture) {
    log::Error("Debug console: cannot make the font texture: {}", SDL_GetError());
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl->context);
    return nullptr;
  }
  SDL_UpdateTexture(impl->fontTexture, nullptr, pixels, 4 * width);
  SDL_SetTextureBlendMode(impl->fontTexture, SDL_BLENDMODE_BLEND);
  io.Fonts->SetTexID(impl->fontTexture);
  Impl* raw = impl.get();
  window.SetEventFilter([raw](const void* e) { return raw->OnEvent(*static_cast<const SDL_Event*>(e)); });
  return std::unique_ptr<DebugConsoleView>(new DebugConsoleView(std::move(impl)));
}

DebugConsoleView::DebugConsoleView(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

DebugConsoleView::~DebugConsoleView() {
  m_Impl->window->SetEventFilter({});
  ImGui::SetCurrentContext(m_Impl->context);
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(m_Impl->context);
  if (m_Impl->fontTexture) SDL_DestroyTexture(m_Impl->fontTexture);
}

void DebugConsoleView::Draw() {
  if (!m_Impl->console->IsPanelOpen()) return;
  ImGui::SetCurrentContext(m_Impl->context);
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  m_Impl->DrawPanel();
  ImGui::Render();
  m_Impl->Render(ImGui::GetDrawData());
}

}  // namespace engine::render
