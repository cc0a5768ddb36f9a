// The popup handler, the shared message box, the loading overlays and AutoSetActive, on bare panels
// (no widgets): opening, closing by type, by the back key and all at once, callbacks, dirty data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/popup/loading_popup.h"
#include "app/popup/message_box.h"
#include "app/popup/reset_tween.h"
#include "app/popup/ui_popup_handler.h"
#include "engine/app_runner.h"
#include "ui/tween.h"
#include "util/constants.h"

namespace {

// A popup that only counts: how often it was opened and how often it rebuilt its data. Its type
// and its answer to the back key are fixed when it is created, so one class can play every popup
// in these tests.
class TestPopup : public IUIPopup {
 public:
  TestPopup(POPUP_TYPE type, bool backKey) : m_type(type), m_backKey(backKey) {}
  POPUP_TYPE GetPopupType() const override { return m_type; }
  bool EnableCloseWithBackButton() const override { return m_backKey; }
  void OnOpenPopup(OnCloseCallback callback) override {
    ++opens;
    // The base class must still get the callback, or the handler's close routes would have nothing
    // to run.
    IUIPopup::OnOpenPopup(std::move(callback));
  }
  // A popup showing data: rebuilds on a frame where its data is marked changed.
  void Update() override {
    // The mark is cleared as it is handled, so one change gives one rebuild however many frames
    // follow.
    if (!m_dirtyInfo) return;
    m_dirtyInfo = false;
    ++rebuilds;
  }
  int opens = 0;
  int rebuilds = 0;

 private:
  POPUP_TYPE m_type;
  bool m_backKey;
};

class PopupFramework : public ::testing::Test {
 protected:
  void SetUp() override {
    root = eng::GameObject::Create("UIRoot_Popup").Get();
    // The handler is looked up through this tag, so the root must carry it for
    // UIPopupHandler::Get() to work.
    root->tag = std::string(SW_TAG::uiroot_popup);
    handler = root->AddComponent<UIPopupHandler>();
    a = AddPopup(POPUP_TYPE::AI_STEP, true);
    b = AddPopup(POPUP_TYPE::SETPLAYER_LOCAL, true);
    // The first two popups accept the back key and this one refuses it. The types serve only as
    // distinct keys here; nothing of the real screens is involved.
    refusing = AddPopup(POPUP_TYPE::GAMERULE, false);
  }

  TestPopup* AddPopup(POPUP_TYPE type, bool backKey) {
    eng::GameObject* panel = eng::GameObject::Create(std::string(EnumUtil::Name(type)), root).Get();
    auto* popup = panel->AddComponent<TestPopup>(type, backKey);
    // Panels start hidden, as closed popups are, so Shown() turns true only through the handler.
    panel->SetActive(false);
    // Registering by hand is what makes the type known to the handler. A type never added here,
    // such as STORE, has no panel.
    handler->m_popupList.push_back(eng::HandleOf(popup));
    return popup;
  }

  // The types come in opening order, oldest first, and a popup opened twice appears twice.
  std::vector<POPUP_TYPE> OpenTypes() const {
    std::vector<POPUP_TYPE> out;
    for (const auto& h : handler->m_openPopupList) out.push_back(h->GetPopupType());
    return out;
  }
  static bool Shown(const IUIPopup* p) { return p->gameObject()->activeSelf(); }

  eng::AppRunner runner;
  // These pointers are borrowed from objects the engine holds; the fixture never deletes them.
  eng::GameObject* root = nullptr;
  UIPopupHandler* handler = nullptr;
  TestPopup* a = nullptr;
  TestPopup* b = nullptr;
  TestPopup* refusing = nullptr;
};

TEST_F(PopupFramework, HandlerIsFoundByTheRootTag) { EXPECT_EQ(UIPopupHandler::Get(), handler); }

TEST_F(PopupFramework, BackKeyClosesTheLaterPopupFirstThenFindsNothing) {
  handler->OpenPopup(POPUP_TYPE::AI_STEP);
  handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL);
  // The result tells whether a popup was closed, so a caller can do something else with the back
  // key when it is false.
  EXPECT_TRUE(handler->CloseLastPopup());
  EXPECT_FALSE(Shown(b));
  EXPECT_TRUE(Shown(a));
  EXPECT_TRUE(handler->CloseLastPopup());
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(handler->CloseLastPopup());
  EXPECT_TRUE(handler->m_openPopupList.empty());
}

TEST_F(PopupFramework, ClosingAnEarlierPopupByTypeLeavesTheLaterOneOpen) {
  handler->OpenPopup(POPUP_TYPE::AI_STEP);
  handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL);
  handler->ClosePopup(POPUP_TYPE::AI_STEP);
  EXPECT_EQ(OpenTypes(), std::vector<POPUP_TYPE>{POPUP_TYPE::SETPLAYER_LOCAL});
  EXPECT_FALSE(Shown(a));
  EXPECT_TRUE(Shown(b));
}

TEST_F(PopupFramework, OpeningAnOpenPopupRunsItsSetUpAgainAndListsItTwice) {
  int callbacks = 0;
  handler->OpenPopup(POPUP_TYPE::AI_STEP, [&] { ++callbacks; });
  handler->OpenPopup(POPUP_TYPE::AI_STEP);
  EXPECT_EQ(a->opens, 2);
  // Each opening adds an entry, even for the same panel. Closing by type then removes just one of
  // them: the list goes from two entries to one while the panel is already hidden.
  EXPECT_EQ(OpenTypes(), (std::vector<POPUP_TYPE>{POPUP_TYPE::AI_STEP, POPUP_TYPE::AI_STEP}));

  handler->ClosePopup(POPUP_TYPE::AI_STEP);
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(OpenTypes(), std::vector<POPUP_TYPE>{POPUP_TYPE::AI_STEP});
  // The second opening replaced the callback with none.
  EXPECT_EQ(callbacks, 0);

  // The back key closes the hidden popup once more: no callback, still hidden, list empty.
  EXPECT_TRUE(handler->CloseLastPopup());
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(handler->m_openPopupList.empty());
}

TEST_F(PopupFramework, CloseCallbackRunsExactlyOnceOnTheNextCloseByAnyRoute) {
  struct Route {
    const char* name;
    void (*close)(UIPopupHandler&);
  };
  // The lambdas capture nothing, so they convert to plain function pointers, and the same steps
  // can run through all three ways of closing.
  const Route routes[] = {
      {"by type", [](UIPopupHandler& h) { h.ClosePopup(POPUP_TYPE::AI_STEP); }},
      {"back key", [](UIPopupHandler& h) { h.CloseLastPopup(); }},
      {"close all", [](UIPopupHandler& h) { h.CloseAllPopup(); }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    // The counter is new for each route. The callback holds a reference to it, so it must be used
    // up before the pass ends, which the check after the second close confirms.
    int callbacks = 0;
    handler->OpenPopup(POPUP_TYPE::AI_STEP, [&] { ++callbacks; });
    route.close(*handler);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Shown(a));
    // Reopened without a callback and closed again: the old callback does not run again.
    handler->OpenPopup(POPUP_TYPE::AI_STEP);
    route.close(*handler);
    EXPECT_EQ(callbacks, 1);
  }
}

TEST_F(PopupFramework, BackKeySkipsAPopupThatRefusesIt) {
  handler->OpenPopup(POPUP_TYPE::AI_STEP);
  handler->OpenPopup(POPUP_TYPE::GAMERULE);  // refuses the back key
  // The search goes from the newest popup to older ones and passes over GAMERULE, so AI_STEP
  // closes although it lies below. The next press finds only the refusing popup, closes nothing
  // and returns false.
  EXPECT_TRUE(handler->CloseLastPopup());
  EXPECT_FALSE(Shown(a));
  EXPECT_TRUE(Shown(refusing));
  EXPECT_FALSE(handler->CloseLastPopup());
  EXPECT_EQ(OpenTypes(), std::vector<POPUP_TYPE>{POPUP_TYPE::GAMERULE});
}

TEST_F(PopupFramework, TypesWithoutAPanelAreNone) {
  // Opening a type without a panel gives null and lists nothing, and the calls below must simply
  // return. Callers therefore have to check the popup they get.
  EXPECT_EQ(handler->OpenPopup(POPUP_TYPE::STORE), nullptr);
  EXPECT_EQ(handler->GetPopup(POPUP_TYPE::STORE), nullptr);
  handler->ClosePopup(POPUP_TYPE::STORE);
  handler->UpdateDirtyInfo(POPUP_TYPE::STORE);
  EXPECT_TRUE(handler->m_openPopupList.empty());
}

TEST_F(PopupFramework, GetPopupFindsClosedPanelsAndGetOpenPopupOnlyOpenOnes) {
  EXPECT_EQ(handler->GetPopup(POPUP_TYPE::SETPLAYER_LOCAL), b);
  // A registered but closed popup is found by GetPopup only, so null from GetOpenPopup means "not
  // open" rather than "does not exist".
  EXPECT_EQ(handler->GetOpenPopup(POPUP_TYPE::SETPLAYER_LOCAL), nullptr);
  handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL);
  EXPECT_EQ(handler->GetOpenPopup(POPUP_TYPE::SETPLAYER_LOCAL), b);
  EXPECT_EQ(handler->GetPopupAs<TestPopup>(POPUP_TYPE::SETPLAYER_LOCAL), b);
}

TEST_F(PopupFramework, CloseAllClosesOldestFirstAndEmptiesTheList) {
  std::vector<std::string> order;
  handler->OpenPopup(POPUP_TYPE::AI_STEP, [&] { order.push_back("A"); });
  handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL, [&] { order.push_back("B"); });
  handler->CloseAllPopup();
  // The callbacks record the order in which the popups close: A was opened first and closes first,
  // the reverse of the back key.
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(handler->m_openPopupList.empty());
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(b));
}

TEST_F(PopupFramework, ACloseCallbackThatOpensAPopupDuringCloseAllKeepsItOpenAndListed) {
  // The callback adds to the list of open popups while CloseAllPopup is working through it. The
  // new entry must neither be closed in the same sweep nor be lost when the list is emptied.
  handler->OpenPopup(POPUP_TYPE::AI_STEP, [&] { handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL); });
  handler->CloseAllPopup();
  EXPECT_FALSE(Shown(a));
  EXPECT_TRUE(Shown(b));
  EXPECT_EQ(OpenTypes(), std::vector<POPUP_TYPE>{POPUP_TYPE::SETPLAYER_LOCAL});
}

TEST_F(PopupFramework, DataMarkedWhileClosedIsRebuiltOnTheFirstFrameAfterOpening) {
  handler->UpdateDirtyInfo(POPUP_TYPE::AI_STEP);
  // The mark has to survive these frames: a hidden panel gets no Update, so it stays set until the
  // popup is opened and its first frame uses it up.
  runner.Step(3);
  EXPECT_EQ(a->rebuilds, 0);  // inactive: nothing runs
  EXPECT_TRUE(a->m_dirtyInfo);
  handler->OpenPopup(POPUP_TYPE::AI_STEP);
  runner.Step(1);
  EXPECT_EQ(a->rebuilds, 1);
  runner.Step(2);
  EXPECT_EQ(a->rebuilds, 1);
}

TEST_F(PopupFramework, TheMostRecentlyOpenedPopupIsDrawnOnTop) {
  handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL);
  handler->OpenPopup(POPUP_TYPE::AI_STEP);
  EXPECT_GT(a->gameObject()->depth, b->gameObject()->depth);
  // Opening a popup again raises it above one opened since, so the depth follows the latest
  // opening and not the order in which the panels were created.
  handler->OpenPopup(POPUP_TYPE::SETPLAYER_LOCAL);
  EXPECT_GT(b->gameObject()->depth, a->gameObject()->depth);
}

// ---- message box ----------------------------------------------------------------------------------

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::GameObject* root = eng::GameObject::Create("UIRoot_Popup").Get();
    root->tag = std::string(SW_TAG::uiroot_popup);
    handler = root->AddComponent<UIHandler_MsgBox>();
    eng::GameObject* panel = eng::GameObject::Create("MessageBox", root).Get();
    box = panel->AddComponent<UIComMessageBox>();
    // Bare objects stand for the buttons, as the box only switches them on and off. Tests call the
    // OnClick methods directly, so a click can also be tried on a hidden button.
    box->m_goBtnOk = eng::GameObject::Create("Ok", panel);
    box->m_goBtnCancel = eng::GameObject::Create("Cancel", panel);
    box->m_goBtnConfirm = eng::GameObject::Create("Confirm", panel);
    panel->SetActive(false);
  }
  bool Visible(const eng::Handle<eng::GameObject>& button) const { return button->activeSelf(); }

  eng::AppRunner runner;
  UIHandler_MsgBox* handler = nullptr;
  UIComMessageBox* box = nullptr;
};

TEST_F(MessageBoxTest, EachFormShowsOnlyItsButtons) {
  handler->m_msgBox = eng::HandleOf(box);
  handler->SetConfirmBox("Error", "Something failed", nullptr);
  EXPECT_TRUE(box->isShown());
  EXPECT_TRUE(Visible(box->m_goBtnConfirm));
  EXPECT_FALSE(Visible(box->m_goBtnOk));
  EXPECT_FALSE(Visible(box->m_goBtnCancel));

  // The second form is requested while the first is still up, so it has to switch the confirm
  // button off as well as its own two on.
  handler->SetMessageBox("Quit Game", "Really?", nullptr, nullptr);
  EXPECT_FALSE(Visible(box->m_goBtnConfirm));
  EXPECT_TRUE(Visible(box->m_goBtnOk));
  EXPECT_TRUE(Visible(box->m_goBtnCancel));
  EXPECT_EQ(box->title(), "Quit Game");
  EXPECT_EQ(box->message(), "Really?");
}

TEST_F(MessageBoxTest, AButtonRunsItsActionOnceThenHidesTheBox) {
  handler->m_msgBox = eng::HandleOf(box);
  int ok = 0;
  int cancel = 0;
  // Both actions are counted to show that Ok runs its own and leaves the other alone.
  handler->SetMessageBox("T", "M", [&] { ++ok; }, [&] { ++cancel; });
  box->OnClick_Ok();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_FALSE(box->isShown());
  box->OnClick_Ok();  // the actions went with the box
  EXPECT_EQ(ok, 1);
}

TEST_F(MessageBoxTest, AButtonWithoutAnActionJustHides) {
  handler->m_msgBox = eng::HandleOf(box);
  // A null action is allowed: the click then only closes the box.
  handler->SetConfirmBox("T", "M", nullptr);
  box->OnClick_Confirm();
  EXPECT_FALSE(box->isShown());
}

TEST_F(MessageBoxTest, HidingTheBoxForgetsItsActions) {
  handler->m_msgBox = eng::HandleOf(box);
  int confirmed = 0;
  handler->SetConfirmBox("T", "M", [&] { ++confirmed; });
  // The box is hidden directly rather than by a click. Its actions must go on this route too, or a
  // click after the next showing would run one meant for an earlier message.
  box->gameObject()->SetActive(false);
  box->gameObject()->SetActive(true);
  box->OnClick_Confirm();
  EXPECT_EQ(confirmed, 0);
}

TEST_F(MessageBoxTest, ASecondRequestReplacesTheFirstAtOnce) {
  handler->m_msgBox = eng::HandleOf(box);
  int first = 0;
  int second = 0;
  handler->SetMessageBox("First", "one", [&] { ++first; }, nullptr);
  handler->SetConfirmBox("Second", "two", [&] { ++second; });
  EXPECT_EQ(box->title(), "Second");
  EXPECT_FALSE(Visible(box->m_goBtnOk));
  box->OnClick_Ok();  // hidden button; its old action is gone
  EXPECT_EQ(first, 0);
  // The click on Ok above also closes the box and drops the waiting confirm action, so the request
  // is made again before Confirm is tried. The count of 1 shows that the first of the two never
  // ran.
  handler->SetConfirmBox("Second", "two", [&] { ++second; });
  box->OnClick_Confirm();
  EXPECT_EQ(second, 1);
}

TEST_F(MessageBoxTest, AnActionThatShowsAnotherBoxLeavesThatBoxShown) {
  handler->m_msgBox = eng::HandleOf(box);
  // The new request arrives while the click on the first box is still being handled. Hiding the
  // box after the action has run would close the second message before anyone saw it.
  handler->SetConfirmBox("Error", "first", [&] { handler->SetConfirmBox("Error", "second", nullptr); });
  box->OnClick_Confirm();
  EXPECT_TRUE(box->isShown());
  EXPECT_EQ(box->message(), "second");
}

TEST_F(MessageBoxTest, WithoutABoxRequestsDoNothing) {
  // The box exists but the handler has not been told of it, so both requests must return without
  // showing anything or failing.
  handler->SetConfirmBox("T", "M", nullptr);
  handler->SetMessageBox("T", "M", nullptr, nullptr);
  EXPECT_FALSE(box->isShown());
}

// ---- loading overlays and AutoSetActive -----------------------------------------------------------

TEST(LoadingOverlay, TheFirstCloseHidesTheOverlayHoweverManyShowedIt) {
  eng::AppRunner runner;
  eng::GameObject* root = eng::GameObject::Create("UIRoot_Popup").Get();
  auto* loading = root->AddComponent<UIHandler_LoadingPopup>();
  loading->m_loadingPopup = eng::GameObject::Create("Large", root);
  loading->m_loadingPopupSmall = eng::GameObject::Create("Small", root);
  loading->m_loadingPopup->SetActive(false);
  loading->m_loadingPopupSmall->SetActive(false);

  // Showings are not counted: two shows followed by one close leave the overlay hidden, even
  // though a second request may still be waiting.
  loading->ShowLoadingPopup_Small();  // two requests under way
  loading->ShowLoadingPopup_Small();
  loading->CloseLoadingPopup_Small();  // the first reply
  EXPECT_FALSE(loading->isSmallLoadingShown());

  loading->ShowLoadingPopup();
  EXPECT_TRUE(loading->isLoadingShown());
  EXPECT_FALSE(loading->isSmallLoadingShown());  // the overlays are independent
  loading->CloseLoadingPopup();
  EXPECT_FALSE(loading->isLoadingShown());
}

TEST(AutoSetActiveTest, HidesItsObjectALittleOverOneSecondAfterEachActivation) {
  eng::AppRunner runner;  // 60 frames per second of game time
  eng::GameObject* toast = eng::GameObject::Create("Toast").Get();
  toast->AddComponent<AutoSetActive>();
  // The second pass shows that the time starts again with each activation. A timer that kept
  // running from the first showing would hide the object too early.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    toast->SetActive(true);
    runner.Step(57);  // 0.95 s
    EXPECT_TRUE(toast->activeSelf());
    // Counting goes on from the 57 frames above: 57 + 9 = 66 frames, or 1.1 s at 60 frames per
    // second. The two checks place the hiding between 0.95 s and 1.1 s.
    runner.Step(9);  // 1.1 s
    EXPECT_FALSE(toast->activeSelf());
  }
}

TEST(ResetTweenTest, EveryShowingReplaysThePanelsOpeningFromTheStart) {
  eng::AppRunner runner;  // 60 frames per second
  eng::GameObject* panel = eng::GameObject::Create("Panel").Get();
  auto* grow = panel->AddComponent<ui::TweenScale>();
  grow->from = {0.0f, 0.0f};
  grow->to = {1.0f, 1.0f};
  grow->duration = 0.5f;
  // The tween starts switched off, and the test itself never switches it on, so the growth seen
  // below has to come from showing the panel.
  grow->SetEnabled(false);
  panel->AddComponent<ResetTween>();
  panel->SetActive(false);

  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    panel->SetActive(true);
    runner.Step(6);  // 0.1 s into the opening
    // Six frames are a fifth of the 0.5 s opening, so an even growth would be at about 0.2. The
    // wide range from 0 to 0.5 leaves room for a different curve but fails if the opening went on
    // from an earlier showing.
    EXPECT_GT(panel->localScale.x, 0.0f);
    EXPECT_LT(panel->localScale.x, 0.5f);
    // Hidden halfway: the next showing must start from the beginning, not from here.
    panel->SetActive(false);
    EXPECT_FLOAT_EQ(panel->localScale.x, 0.0f);
    EXPECT_FALSE(grow->enabled());
  }
  panel->SetActive(true);
  // Sixty frames are 1 s, twice the tween's duration, so an opening left alone must have reached
  // its full size and stayed there.
  runner.Step(60);
  EXPECT_FLOAT_EQ(panel->localScale.x, 1.0f);
}

}  // namespace
