/*
 * Draws the debug console with ImGui through SDL's renderer and turns clicks into console
 * commands. Each Draw lays the containers out afresh into a main panel and tabbed menus, builds
 * the widgets, then renders ImGui's triangles. Widgets change nothing directly: they compose
 * command text for Run, and a later frame reads the new values back. Controls and window
 * rectangles are noted while drawing and swapped in once the widgets are built, for Drawn and
 * Covers to answer from. SDL events arrive through the window's filter, while finger presses wait
 * in a queue that Draw empties one per frame.
 */
#include "engine/render/debug_console_view.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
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
  // The text of the last command's result, shown at the foot of the panel until another command
  // replaces it.
  std::string lastResult;
  // The last frame's controls and windows (x, y, right, bottom), and those of the frame drawn now.
  std::vector<DrawnConsoleControl> drawn, drawing;
  std::vector<ImVec4> windows, drawingWindows;
  // A finger's presses and releases waiting for their frames; the one shown now.
  struct Finger {
    ImVec2 at;
    bool down = false;
  };
  std::deque<Finger> fingers;
  // Stays set while the finger is held down, so the button remains pressed over many frames;
  // cleared on the frame after its release.
  std::optional<Finger> finger;
  long frames = 0;

  // Reads the rectangle of the item ImGui submitted last, so it must directly follow its widget.
  // Items scrolled out of view are left out. Corners become a size: (20, 30) to (120, 50) is
  // stored as 20, 30, 100, 20.
  void Record(std::string command) {
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    drawing.push_back({std::move(command), min.x, min.y, max.x - min.x, max.y - min.y});
  }
  // Must run between Begin and End, where ImGui's current window is the one meant.
  void RecordWindow() {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    drawingWindows.push_back(ImVec4(pos.x, pos.y, pos.x + size.x, pos.y + size.y));
  }

  // Returns true when the console claims the event. F1 is tested before the panel's state, since
  // it must also open a closed panel; key repeats are excluded so that holding F1 does not flip
  // the panel back and forth.
  bool OnEvent(const SDL_Event& e) {
    ImGui::SetCurrentContext(context);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
      console->TogglePanel();
      return true;
    }
    if (!console->IsPanelOpen()) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    // ImGui settles these flags in NewFrame, so they tell whether the mouse or keyboard belonged
    // to the console as of the last drawn frame.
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

  // The single way from a widget to the console: success and failure both leave their text for the
  // panel, and differ in the log level.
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
    // The full name keeps equal labels in different containers from sharing one ImGui identity.
    ImGui::PushID(name.c_str());
    // A value without a setter is read-only and shown as plain text.
    if (!v.set) {
      ImGui::Text("%s: %s", v.name.c_str(), current.c_str());
    } else if (v.kind == debug::OptionKind::Bool) {
      bool b = current == "true";
      // Checkbox flips the local copy, and the command carries the flipped state: a current
      // "false" that is clicked runs "Owner.Name=true". If the command is refused, the next frame
      // shows the getter's value again.
      if (ImGui::Checkbox(v.name.c_str(), &b)) Run(name + "=" + (b ? "true" : "false"));
      Record(name);
    } else if (v.kind == debug::OptionKind::Choice) {
      if (ImGui::BeginCombo(v.name.c_str(), current.c_str())) {
        for (const std::string& choice : v.choices) {
          // Picking the choice that is already current runs its command again, unlike the tabs in
          // DrawMenu.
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
      // A button's command is the bare "Container.Button", without "=".
      if (ImGui::Button(b.name.c_str())) Run(container.Name() + "." + b.name);
      Record(container.Name() + "." + b.name);
    }
    ImGui::PopID();
  }

  void DrawMenu(const DebugMenuLayout& menu, int order) {
    // Beside the panel, but inside a narrow window: a menu past its edge cannot be pressed.
    const float lastX = ImGui::GetIO().DisplaySize.x - 420.0f;
    // Each further menu starts 20 points to the right, held back to lastX and never left of 0. On
    // a display 1280 wide the first two start at 380 and 400; at 640 both start at 220; at 400
    // lastX is -20, so both start at 0. The position applies on first use, and afterwards the
    // user's own placing stands.
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, std::min(380.0f + 20.0f * float(order), lastX)), 10),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    const std::string& name = menu.menu->Name();
    bool open = true;
    if (ImGui::Begin(name.c_str(), &open)) {
      RecordWindow();
      ImGui::PushID(name.c_str());
      // The open tab's button is red, the others yellow; they wrap at the window's edge.
      const ImGuiStyle& style = ImGui::GetStyle();
      // The content region is relative to the window, while item rectangles are in screen
      // coordinates, so the window's position is added.
      const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
      for (std::size_t i = 0; i < menu.tabs.size(); ++i) {
        const std::string& tab = menu.tabs[i];
        const bool selected = tab == menu.openTab;
        ImGui::PushStyleColor(ImGuiCol_Button, selected ? ImVec4(0.85f, 0.1f, 0.1f, 1)
                                                        : ImVec4(0.95f, 0.85f, 0.1f, 1));
        ImGui::PushStyleColor(ImGuiCol_Text, selected ? ImVec4(1, 1, 1, 1) : ImVec4(0, 0, 0, 1));
        const float width = ImGui::CalcTextSize(tab.c_str()).x + 2 * style.FramePadding.x;
        // The last item here is still the previous tab's button. If it ends at 700 with a spacing
        // of 8 and right is 790, a tab 80 wide ends at 788 and stays on the line, while one 90
        // wide would reach 798 and wraps.
        if (i > 0 && ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) {
          ImGui::SameLine();
        }
        if (ImGui::Button(tab.c_str()) && !selected) Run(name + "." + kMenuTab + "=" + tab);
        Record(name + "." + kMenuTab + "=" + tab);
        ImGui::PopStyleColor(2);
      }
      ImGui::PopID();
      ImGui::Separator();
      // Null when no container bears the open tab's name; the tabs and the containers beside are
      // still drawn.
      if (menu.open) DrawContainer(*menu.open);
      for (const debug::OptionContainer* beside : menu.beside) {
        ImGui::Separator();
        ImGui::TextUnformatted(beside->Name().c_str());
        DrawContainer(*beside);
      }
    }
    // ImGui wants End for every Begin, even one that returned false for a collapsed window.
    ImGui::End();
    // The close button only clears a local flag, so hiding has to go through a command. A menu
    // without a kMenuShown value stays open.
    if (!open && menu.menu->FindValue(kMenuShown)) Run(name + "." + kMenuShown + "=false");
  }

  void DrawPanel() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 480), ImGuiCond_FirstUseEver);
    // Laid out once a frame, before any command of this frame adds or removes a container:
    // the containers are held while they are drawn.
    const auto held = console->Containers();
    // The layout holds raw pointers into these containers, so held must live until the last menu
    // is drawn. A container added by a command appears in the next frame.
    const DebugConsoleLayout layout = LayOutConsole(*console);
    bool open = true;
    if (ImGui::Begin("Debug console (F1)", &open)) {
      RecordWindow();
      for (const debug::OptionContainer* container : layout.panel) {
        if (!ImGui::CollapsingHeader(container->Name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        DrawContainer(*container);
      }
      if (!lastResult.empty()) {
        ImGui::Separator();
        ImGui::TextWrapped("%s", lastResult.c_str());
      }
    }
    ImGui::End();
    int order = 0;
    for (const DebugMenuLayout& menu : layout.menus) {
      // Only shown menus advance the order, so hidden ones leave no gap in the cascade.
      if (menu.shown) DrawMenu(menu, order++);
    }
    // Closing waits until the panel and its menus are complete, so the ImGui frame ends properly.
    if (!open) console->ClosePanel();
  }

  void Render(ImDrawData* data) {
    // The sizes start at 1 so that a failed query gives no division by zero.
    int windowW = 1, windowH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    float oldX = 1, oldY = 1;
    // The scale is saved here and restored at the end, because the game draws with the same
    // renderer.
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
        // ImGui gives corners and SDL wants a size: with the origin at 0, (10, 20, 110, 70)
        // becomes x 10, y 20, 100 wide and 50 high.
        const SDL_Rect clip{int(cmd.ClipRect.x - origin.x), int(cmd.ClipRect.y - origin.y),
                            int(cmd.ClipRect.z - cmd.ClipRect.x), int(cmd.ClipRect.w - cmd.ClipRect.y)};
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(renderer, &clip);
        const ImDrawVert* v = vertices + cmd.VtxOffset;
        // SDL reads position, colour and texture coordinates in place from ImGui's interleaved
        // vertices, with the vertex size as stride. Indices count from VtxOffset, so the vertex
        // count is what remains: 300 vertices with an offset of 100 leave 200.
        SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x,
                              sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&v->col),
                              sizeof(ImDrawVert), &v->uv.x, sizeof(ImDrawVert),
                              list->VtxBuffer.Size - int(cmd.VtxOffset), indices + cmd.IdxOffset,
                              int(cmd.ElemCount), sizeof(ImDrawIdx));
      }
    }
    // Clipping is switched off, or the last command's rectangle would cut whatever is drawn next.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetScale(renderer, oldX, oldY);
  }
};

namespace {

// The first container of that name, or null. The pointer keeps nothing alive: it holds only as
// long as someone else owns the container.
const debug::OptionContainer* FindContainer(const debug::DebugConsole& console, std::string_view name) {
  for (const auto& c : console.Containers()) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    // Without a further comma, npos is brought down to the list's size, so the last name is taken
    // and the loop ends. "A,,B" gives "A" and "B": the empty piece is skipped. Spaces are kept as
    // part of a name.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) names.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

}  // namespace

// Sorts the containers into menus and the main panel. A container is a menu when it has a kMenuTab
// value of kind Choice, whose choices name the tabs. It takes two passes, because a tab's
// container may be listed before the menu that claims it.
DebugConsoleLayout LayOutConsole(const debug::DebugConsole& console) {
  DebugConsoleLayout layout;
  std::set<const debug::OptionContainer*> inMenus;
  for (const auto& c : console.Containers()) {
    const debug::OptionValue* tabs = c->FindValue(kMenuTab);
    if (!tabs || tabs->kind != debug::OptionKind::Choice) continue;
    DebugMenuLayout menu;
    menu.menu = c.get();
    menu.tabs = tabs->choices;
    menu.openTab = tabs->get ? tabs->get() : std::string();
    menu.open = FindContainer(console, menu.openTab);
    if (const debug::OptionValue* shown = c->FindValue(kMenuShown); shown && shown->get) {
      menu.shown = shown->get() == "true";
    }
    if (const debug::OptionValue* beside = c->FindValue(kMenuBeside); beside && beside->get) {
      for (const std::string& name : SplitNames(beside->get())) {
        const debug::OptionContainer* b = FindContainer(console, name);
        // The menu itself and the open tab are left out, or they would be drawn a second time.
        if (b && b != menu.menu && b != menu.open) menu.beside.push_back(b);
      }
    }
    inMenus.insert(menu.menu);
    // Every tab is claimed, not just the open one, and hidden menus claim theirs too, so none of
    // them turns up in the main panel.
    for (const std::string& tab : menu.tabs) {
      if (const debug::OptionContainer* t = FindContainer(console, tab)) inMenus.insert(t);
    }
    inMenus.insert(menu.beside.begin(), menu.beside.end());
    // The menu is moved from here, so its pointers had to be put into inMenus first.
    layout.menus.push_back(std::move(menu));
  }
  for (const auto& c : console.Containers()) {
    if (!inMenus.count(c.get())) layout.panel.push_back(c.get());
  }
  return layout;
}

std::unique_ptr<DebugConsoleView> DebugConsoleView::Create(Window& window,
                                                           debug::DebugConsole& console) {
  auto impl = std::make_unique<Impl>();
  impl->window = &window;
  impl->console = &console;
  impl->renderer = static_cast<SDL_Renderer*>(window.GetRenderer().NativeHandle());
  // Tested before the ImGui context exists, so there is nothing to undo.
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
  // The pixels belong to the font atlas, which goes with the context; they are not freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  impl->fontTexture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_STATIC, width, height);
  if (!impl->fontTexture) {
    log::Error("Debug console: cannot make the font texture: {}", SDL_GetError());
    // Undone in reverse order: the SDL backend needs the context that is destroyed after it. The
    // event filter is not yet set.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl->context);
    return nullptr;
  }
  SDL_UpdateTexture(impl->fontTexture, nullptr, pixels, 4 * width);
  // Glyphs are shaped by their alpha; without blending, each would be a solid rectangle.
  SDL_SetTextureBlendMode(impl->fontTexture, SDL_BLENDMODE_BLEND);
  // The same pointer comes back from GetTexID in Render.
  io.Fonts->SetTexID(impl->fontTexture);
  Impl* raw = impl.get();
  // The filter keeps a bare pointer to Impl. Moving the unique_ptr into the view does not move the
  // object, and the destructor clears the filter before Impl is freed.
  window.SetEventFilter([raw](const void* e) { return raw->OnEvent(*static_cast<const SDL_Event*>(e)); });
  return std::unique_ptr<DebugConsoleView>(new DebugConsoleView(std::move(impl)));
}

DebugConsoleView::DebugConsoleView(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

// The window and its renderer must still exist here: the filter is taken off first, so that no
// event reaches a dying context, and the texture belongs to the renderer.
DebugConsoleView::~DebugConsoleView() {
  m_Impl->window->SetEventFilter({});
  ImGui::SetCurrentContext(m_Impl->context);
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(m_Impl->context);
  if (m_Impl->fontTexture) SDL_DestroyTexture(m_Impl->fontTexture);
}

void DebugConsoleView::Draw() {
  // While closed no ImGui frame runs: the frame count stands still and queued finger events wait.
  if (!m_Impl->console->IsPanelOpen()) return;
  ImGui::SetCurrentContext(m_Impl->context);
  ImGui_ImplSDL2_NewFrame();
  Impl& impl = *m_Impl;
  // A finger stands in for the mouse: its press over one frame, its release over the next.
  if (!impl.fingers.empty()) {
    // One event per frame, because ImGui samples the button once a frame and would miss a press
    // and release falling together. A queued tap is down in the first frame, up in the second, and
    // gone in the third.
    impl.finger = impl.fingers.front();
    impl.fingers.pop_front();
  } else if (impl.finger && !impl.finger->down) {
    impl.finger.reset();
  }
  if (impl.finger) {
    ImGuiIO& io = ImGui::GetIO();
    // Written after the SDL backend has started its frame, so that the finger wins over the real
    // mouse, and before NewFrame reads the input.
    io.MousePos = impl.finger->at;
    io.MouseDown[0] = impl.finger->down;
  }
  ImGui::NewFrame();
  impl.drawing.clear();
  impl.drawingWindows.clear();
  impl.DrawPanel();
  // Swapped after the last widget, so callers see whole frames and the old buffers are used again.
  std::swap(impl.drawn, impl.drawing);
  std::swap(impl.windows, impl.drawingWindows);
  ++impl.frames;
  ImGui::Render();
  impl.Render(ImGui::GetDrawData());
}

const std::vector<DrawnConsoleControl>& DebugConsoleView::Drawn() const {
  // A lasting empty list, since the function returns a reference. The other list changes with the
  // next Draw.
  static const std::vector<DrawnConsoleControl> kNone;
  return m_Impl->console->IsPanelOpen() ? m_Impl->drawn : kNone;
}

bool DebugConsoleView::Covers(float x, float y) const {
  if (!m_Impl->console->IsPanelOpen()) return false;
  return std::any_of(m_Impl->windows.begin(), m_Impl->windows.end(), [&](const ImVec4& r) {
    // Right and bottom edges are outside: a window from x 10 to 370 covers 10 but not 370.
    return x >= r.x && x < r.z && y >= r.y && y < r.w;
  });
}

long DebugConsoleView::DrawnFrames() const { return m_Impl->frames; }

// Takes effect in a later Draw, in the same coordinates as ImGui's mouse.
void DebugConsoleView::FingerDown(float x, float y) { m_Impl->fingers.push_back({ImVec2(x, y), true}); }
void DebugConsoleView::FingerUp(float x, float y) { m_Impl->fingers.push_back({ImVec2(x, y), false}); }

void DebugConsoleView::PressToggleKey() {
  m_Impl->console->TogglePanel();
  // What an earlier opening drew is not shown any more, and a finger's presses on it are lost.
  m_Impl->drawn.clear();
  m_Impl->windows.clear();
  m_Impl->fingers.clear();
  m_Impl->finger.reset();
}

}  // namespace engine::render
