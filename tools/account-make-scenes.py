#!/usr/bin/env python3
"""Writes the account screens' scene files (assets/scenes/<Name>.json) from one layout.

The screens share one look (STYLE.md): the lobby gradient, a title band with a back button,
cards of white at 8 % with 24 px corners, saffron primary buttons. Run it after changing the
layout here; the scene files are committed as it writes them."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
W = 1080
WHITE = "#FFFFFF"
SECONDARY = "#C8C6E0"
MONEY = "#FFD166"
SAFFRON = "#FF9933"
DARK = "#1B1B1B"
CARD = [1, 1, 1, 0.08]


def rect(anchor=(0.5, 1), pivot=None, pos=(0, 0), size=(0, 0), stretch=False):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": list(size), "pos": list(pos)}
    return {"anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot else anchor), "pos": list(pos), "size": list(size)}


def obj(name, r=None, components=None, children=None, oid=None, active=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if active is not None:
        o["active"] = active
    if r:
        o["rect"] = r
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def text(t, size, color=WHITE, bold=False, align="MiddleCenter", wrap=False, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align,
         "wrap": wrap, "raycastTarget": False}
    if bold:
        c["bold"] = True
    c.update(kw)
    return c


def image(color=None, radius=0, sprite=None, raycast=False, **kw):
    c = {"type": "Image", "raycastTarget": raycast}
    if color is not None:
        c["color"] = color
    if radius:
        c["cornerRadius"] = radius
    if sprite:
        c["sprite"] = sprite
    c.update(kw)
    return c


def button(action, arg=None):
    c = {"type": "Button", "onClick": action}
    if arg is not None:
        c["onClickArg"] = arg
    return c


def label(name, t, size, r, oid=None, **kw):
    return obj(name, r, [text(t, size, **kw)], oid=oid)


def primary_button(name, caption, action, r, size=60):
    return obj(name, r, [image(SAFFRON, r["size"][1] / 2, raycast=True), button(action)],
               [label("Label", caption, size, rect(stretch=True), color=DARK, bold=True)])


def secondary_button(name, caption, action, r, size=44):
    return obj(name, r, [image([1, 1, 1, 0.6], r["size"][1] / 2, raycast=True, outlineWidth=4),
                         button(action)],
               [label("Label", caption, size, rect(stretch=True), bold=True)])


def title_band(controller, title, title_id=None):
    """The top band: back button and the screen's title."""
    return obj("TopBar", rect((0.5, 1), pos=(0, -48), size=(984, 180)),
               [image(CARD, 24)],
               [obj("BackButton", rect((0, 0.5), pos=(24, 0), size=(130, 130)),
                    [image([1, 1, 1, 0.1], 65, raycast=True),
                     button(controller + ".BackButtonTapped")],
                    [obj("Icon", rect((0.5, 0.5), size=(60, 60)),
                         [image(WHITE, sprite="Sprites/lobby-icon-back")])]),
                label("Title", title, 72, rect((0.5, 0.5), pos=(40, 0), size=(640, 110)),
                      oid=title_id, bold=True)])


def screen(controller, fields, content, services=True):
    objects = []
    if services:
        objects.append(obj("APIManager", components=[{"type": "APIManager"}]))
        objects.append(obj("ToastMessageManager", components=[{"type": "ToastMessageManager"}]))
    component = {"type": controller}
    component.update(fields)
    objects.append(obj("Canvas", None, [{"type": "Canvas", "sortingOrder": 0}, component], [
        obj("Background", rect(stretch=True),
            [image(None, gradientTop="#17153B", gradientBottom="#2E236C")]),
        obj("SafeArea", rect(stretch=True), [{"type": "SafeAreaScr"}], content)]))
    return {"objects": objects}


def card(name, y, height, children, components=None):
    return obj(name, rect((0.5, 1), pos=(0, y), size=(984, height)),
               [image(CARD, 24)] + (components or []), children)


def info_row(name, caption, caption_id, value, value_id, y, value_color=WHITE, extra=None):
    """A card with a small caption above a large value."""
    children = [
        label("Caption", caption, 37, rect((0, 0.5), pos=(48, 40), size=(600, 50)),
              oid=caption_id, color=SECONDARY, align="MiddleLeft"),
        label("Value", value, 63, rect((0, 0.5), pos=(48, -28), size=(640, 80)),
              oid=value_id, color=value_color, bold=True, align="MiddleLeft"),
    ]
    return card(name, y, 190, children + (extra or []))


# ---- Profile ---------------------------------------------------------------------------------

def profile():
    rows = []
    y = -480
    for name, caption, base, value, color, extra in [
        ("Name", "Name", "Name", "Player", WHITE,
         [secondary_button("EditButton", "Edit", "Profile.NameButtonTapped",
                           rect((1, 0.5), pos=(-40, 0), size=(220, 100)))]),
        ("Amount", "Wallet balance", "Amount", "\u20b90", MONEY, []),
        ("MobileNumber", "Mobile number", "MobileNumber", "+", WHITE, []),
        ("Coins", "Coins", "Coins", "C0", MONEY, []),
        ("ReferalCode", "Referral code", "ReferalCode", "", WHITE,
         [primary_button("ReferButton", "Refer", "Profile.ReferButtonTapped",
                         rect((1, 0.5), pos=(-40, 0), size=(220, 100)), size=44)]),
    ]:
        rows.append(info_row(name + "Row", caption, base.lower() + "Caption", value,
                             base.lower() + "Value", y, color, extra))
        y -= 222
    avatar = obj("PictureButton", rect((0.5, 1), pos=(0, -264), size=(196, 196)),
                 [image(SAFFRON, 40, raycast=True), button("Profile.ImageButtonTapped")],
                 [obj("ProfileImage", rect((0.5, 0.5), size=(180, 180)),
                      [image(WHITE, sprite="Sprites/lobby-profile-default")], oid="profileImage")])
    fields = {"profileImage": "#profileImage"}
    for base in ["Name", "Amount", "MobileNumber", "Coins", "ReferalCode"]:
        fields[base + "Text"] = "#" + base.lower() + "Value"
        fields[base + "PlaceholderText"] = "#" + base.lower() + "Caption"
    hint = label("Hint", "Share your referral code with friends: tap Refer to copy it",
                 34, rect((0.5, 1), pos=(0, y - 10), size=(984, 60)), color=SECONDARY)
    return screen("Profile", fields, [title_band("Profile", "My Profile"), avatar] + rows + [hint])


def edit_profile():
    field = obj("InputBox", rect((0.5, 1), pos=(0, -340), size=(984, 180)),
                [image(CARD, 24, raycast=True),
                 {"type": "InputField", "contentType": "Standard", "characterLimit": 30}],
                [label("Placeholder", "Enter new value", 54,
                       rect(stretch=True, size=(-96, 0)), oid="placeholder",
                       color=[0.784, 0.776, 0.878, 0.6], align="MiddleLeft"),
                 obj("Text", rect(stretch=True, size=(-96, 0)),
                     [text("", 60, bold=True, align="MiddleLeft", caretColor=SAFFRON)],
                     oid="entry")])
    save = primary_button("SaveButton", "Save", "EditProfile.SaveButtonTapped",
                          rect((0.5, 1), pos=(0, -580), size=(888, 150)))
    note = label("Note", "Your name is shown to the other players at every table", 36,
                 rect((0.5, 1), pos=(0, -760), size=(984, 60)), color=SECONDARY)
    fields = {"TextField": "#entry", "TextFieldPlaceHolder": "#placeholder",
              "DetailText": "#title"}
    return screen("EditProfile", fields,
                  [title_band("EditProfile", "Edit Profile", "title"), field, save, note])


# ---- Settings, help, refer-and-earn --------------------------------------------------------

def menu_row(name, caption, action, label_id, y):
    return obj(name, rect((0.5, 1), pos=(0, y), size=(984, 118)),
               [image(CARD, 24, raycast=True), button(action)],
               [label("Label", caption, 63, rect((0, 0.5), pos=(48, 0), size=(760, 100)),
                      oid=label_id, align="MiddleLeft"),
                label("Chevron", "›", 72, rect((1, 0.5), pos=(-40, 0), size=(60, 100)),
                      color=SECONDARY)])


def setting():
    version = card("AboutCard", -258, 190, [
        obj("Logo", rect((0, 0.5), pos=(36, 0), size=(130, 130)),
            [image(WHITE, sprite="Sprites/lobby-logo", preserveAspect=True)]),
        label("AppVersion", "", 45, rect((0, 0.5), pos=(200, 0), size=(740, 150)),
              oid="version", align="MiddleLeft", wrap=True, bold=True)])
    entries = [("Profile", "Profile", "ProfileButtonTapped", "ProfileText"),
               ("Wallet", "Wallet", "WalletButtonTapped", "WalletText"),
               ("ReferAndEarn", "Refer and Earn", "ReferAndEarnButtonTapped", "ReferAndEarnText"),
               ("HowToPlay", "How to Play", "HowToPlayButtonTapped", "HowToPlayText"),
               ("Help", "Help", "HelpButtonTapped", "HelpText"),
               ("Faq", "FAQ", "FaqButtonTapped", "FaqText"),
               ("TAndC", "Terms and Conditions", "TermsAndConditionsButtonTapped", "TAndCText"),
               ("PrivacyPolicy", "Privacy Policy", "PrivacyPolicyButtonTapped", "PrivacyPolicy")]
    rows = []
    fields = {"AppVersionText": "#version", "LogoutText": "#logout"}
    y = -478
    for name, caption, action, field in entries:
        rows.append(menu_row(name + "Button", caption, "Setting." + action, field, y))
        fields[field] = "#" + field
        y -= 134
    logout = obj("LogoutButton", rect((0.5, 1), pos=(0, y - 24), size=(600, 120)),
                 [image([1, 1, 1, 0.6], 60, raycast=True, outlineWidth=4),
                  button("Setting.LogoutButtonTapped")],
                 [label("Label", "Logout", 35, rect(stretch=True), oid="logout", bold=True)])
    return screen("Setting", fields,
                  [title_band("Setting", "Settings"), version] + rows + [logout], services=False)


def contact_card(name, caption, value_id, open_caption, open_action, copy_action, y):
    return card(name, y, 330, [
        label("Caption", caption, 40, rect((0, 1), pos=(48, -40), size=(800, 56)),
              color=SECONDARY, align="MiddleLeft"),
        label("Value", "", 56, rect((0, 1), pos=(48, -100), size=(888, 80)), oid=value_id,
              bold=True, align="MiddleLeft"),
        primary_button("OpenButton", open_caption, "Help." + open_action,
                       rect((0, 0), pos=(48, 36), size=(420, 110)), size=46),
        secondary_button("CopyButton", "Copy", "Help." + copy_action,
                         rect((1, 0), pos=(-48, 36), size=(420, 110)), size=46)])


def help_screen():
    intro = label("Intro", "Questions about a game, a payment or your account? We are here to "
                  "help.", 45, rect((0.5, 1), pos=(0, -270), size=(984, 130)), color=SECONDARY,
                  wrap=True)
    return screen("Help", {"MessagePopupPrefab": "UI/MessagePopupPrefab",
                           "EmailText": "#email", "WhatsAppText": "#chat"},
                  [title_band("Help", "Help"), intro,
                   contact_card("EmailCard", "Write to us", "email", "Send mail",
                                "EmailButtonTapped", "EmailCopyButtonTapped", -430),
                   contact_card("WhatsAppCard", "Chat with us on WhatsApp", "chat", "Chat",
                                "WhatsAppButtonTapped", "WhatsAppCopyButtonTapped", -800)],
                  services=False)


def refer_and_earn():
    steps = ["1. Copy the invitation with your code", "2. Send it to your friends",
             "3. They sign up and play with your code"]
    code = card("CodeCard", -300, 420, [
        label("Caption", "Your referral code", 43, rect((0.5, 1), pos=(0, -40), size=(900, 70)),
              oid="caption", color=SECONDARY),
        obj("CodeBox", rect((0.5, 1), pos=(0, -130), size=(700, 130)),
            [image([1, 0.82, 0.4, 0.6], 24, outlineWidth=4)],
            [label("Code", "- - - ", 72, rect(stretch=True), oid="code", bold=True, color=MONEY)]),
        label("Note", "Invite friends and earn a bonus on their first games", 36,
              rect((0.5, 0), pos=(0, 40), size=(900, 70)), color=SECONDARY)])
    how = card("HowCard", -760, 330, [
        label("Step%d" % i, s, 42, rect((0, 1), pos=(48, -40 - 90 * i), size=(888, 80)),
              align="MiddleLeft") for i, s in enumerate(steps)])
    copy = primary_button("CopyButton", "Copy invitation", "ReferAndEarn.ReferCodeCopyButtonTapped",
                          rect((0.5, 1), pos=(0, -1140), size=(888, 150)))
    share = secondary_button("ShareButton", "Share", "ReferAndEarn.ShareButtonTapped",
                             rect((0.5, 1), pos=(0, -1320), size=(888, 130)), size=52)
    return screen("ReferAndEarn", {"ReferCodeText": "#code", "ReferCodeStaticText": "#caption",
                                   "MessagePopupPrefab": "UI/MessagePopupPrefab"},
                  [title_band("ReferAndEarn", "Refer and Earn"), code, how, copy, share],
                  services=False)


# ---- Wallet and its forms -------------------------------------------------------------------

def wallet():
    balance = card("BalanceCard", -270, 450, [
        obj("Icon", rect((0, 1), pos=(48, -48), size=(80, 80)),
            [image(MONEY, sprite="Sprites/lobby-icon-wallet")]),
        label("Caption", "Available balance", 45, rect((0, 1), pos=(150, -56), size=(700, 64)),
              color=SECONDARY, align="MiddleLeft"),
        label("Amount", "\u20b90.00", 110, rect((0.5, 1), pos=(0, -130), size=(888, 140)),
              oid="walletBalance", color=MONEY, bold=True),
        primary_button("AddButton", "Add money", "Wallet.AddWalletBalanceButtonTapped",
                       rect((0, 0), pos=(48, 40), size=(430, 120)), size=50),
        secondary_button("WithdrawButton", "Withdraw", "Wallet.WithdrawWalletBalanceButtonTapped",
                         rect((1, 0), pos=(-48, 40), size=(430, 120)), size=50)])
    coins = card("CoinsCard", -752, 220, [
        label("Caption", "Coins", 45, rect((0, 0.5), pos=(48, 40), size=(400, 64)),
              color=SECONDARY, align="MiddleLeft"),
        label("Amount", "C0.00", 72, rect((0, 0.5), pos=(48, -30), size=(520, 90)),
              oid="coinBalance", color=MONEY, bold=True, align="MiddleLeft"),
        secondary_button("AddCoinsButton", "Add coins", "Wallet.AddCoinsButtonTapped",
                         rect((1, 0.5), pos=(-48, 0), size=(360, 110)), size=46)])
    history = menu_row("TransactionHistoryButton", "Transaction history",
                       "Wallet.TransactionHistoryButtonTapped", None, -1004)
    note = label("Note", "Quorvantis uses play money: amounts are credited at once and carry no "
                 "cash value", 36, rect((0.5, 1), pos=(0, -1160), size=(984, 110)),
                 color=SECONDARY, wrap=True)
    return screen("Wallet", {"availableWalletBalanceText": "#walletBalance",
                             "availableCoinBalanceText": "#coinBalance"},
                  [title_band("Wallet", "Wallet"), balance, coins, history, note])


def amount_form(controller, title, action, caption, extra_caption):
    field = card("AmountBox", -300, 200, [
        label("Rupee", "\u20b9", 63, rect((0, 0.5), pos=(40, 0), size=(80, 120)), oid="rupee",
              color=MONEY, bold=True),
        obj("Input", rect((0, 0.5), pos=(130, 0), size=(800, 160)),
            [image([1, 1, 1, 0], raycast=True),
             {"type": "InputField", "contentType": "DecimalNumber", "characterLimit": 9}],
            [label("Placeholder", "Enter amount", 63, rect(stretch=True), oid="placeholder",
                   color=[0.784, 0.776, 0.878, 0.6], align="MiddleLeft"),
             obj("Text", rect(stretch=True),
                 [text("", 63, bold=True, align="MiddleLeft", caretColor=SAFFRON)],
                 oid="amount")])])
    children = [title_band(controller, title), field,
                label("AmountCaption", caption, 63, rect((0.5, 1), pos=(0, -530), size=(984, 90)),
                      oid="caption", color=SECONDARY)]
    fields = {"RupeeSymbolText": "#rupee", "AmountTextField": "#amount",
              "AmountTextFieldPlaceholder": "#placeholder", "AmountText": "#caption"}
    y = -650
    if extra_caption:
        children.append(label("Limits", "", 31, rect((0.5, 1), pos=(0, y), size=(984, 60)),
                              oid="limits", color=SECONDARY))
        fields["minAmountMessageText"] = "#limits"
        y -= 90
    children.append(primary_button("SubmitButton", title, controller + "." + action,
                                   rect((0.5, 1), pos=(0, y - 20), size=(888, 150))))
    return screen(controller, fields, children)


def add_money():
    return amount_form("AddMoney", "Add Money", "ButtonAddMoneyTapped", "Play money, added at once",
                       False)


def withdraw():
    return amount_form("Withdraw", "Withdraw", "WithdrawButtonTapped", "", True)


# ---- Transaction history -------------------------------------------------------------------

def transaction_cell():
    """One row, 1050 x 360 as the screen sizes it: body 0; amount 0/0/0, details 0/1/0,
    picture 0/2/0."""
    return obj("TransactionCellPrefab", rect((0.5, 1), size=(1050, 360)), None, [
        obj("Body", rect(stretch=True, size=(-30, -24)), [image(CARD, 24)], [
            obj("AmountArea", rect((1, 0.5), pos=(-24, 0), size=(220, 200)), None,
                [label("Amount", "", 51, rect(stretch=True), color=[0, 1, 0, 1], bold=True,
                       align="MiddleRight")]),
            obj("DetailsArea", rect((0, 0.5), pos=(180, 0), size=(600, 300)), None,
                [label("Details", "", 51, rect(stretch=True), align="MiddleLeft", wrap=True,
                       lineSpacing=1.05)]),
            obj("GameArea", rect((0, 0.5), pos=(24, 0), size=(136, 136)),
                [image([1, 1, 1, 0.06], 28)],
                [obj("Picture", rect((0.5, 0.5), size=(128, 128)),
                     [image(WHITE, preserveAspect=True)])])])])


def transaction_history():
    view = obj("ListView", rect(stretch=True, pos=(0, -140), size=(0, -280)),
               [image([1, 1, 1, 0], raycast=True),
                {"type": "ScrollRect", "content": "#list", "verticalScrollbar": "#scrollBar",
                 "movementType": "Elastic"}],
               [obj("List", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                             "pos": [0, 0], "size": [0, 0]},
                    [{"type": "VerticalLayoutGroup", "spacing": 24,
                      "childAlignment": "UpperCenter", "padding": [0, 0, 8, 0]},
                     {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}], oid="list"),
                obj("Scrollbar", {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
                                  "pos": [-4, 0], "size": [10, -16]},
                    [image([1, 1, 1, 0.06], 5, raycast=True),
                     {"type": "Scrollbar", "direction": "BottomToTop", "size": 0.3,
                      "handleRect": "#scrollHandle", "value": 1}],
                    [obj("Handle", rect(stretch=True), [image([1, 1, 1, 0.35], 5)],
                         oid="scrollHandle")], oid="scrollBar")])
    games = ["Sprites/lobby-game-tictactoe", "Sprites/lobby-game-snakes",
             "Sprites/lobby-game-ludo", "Sprites/lobby-game-chess", "Sprites/lobby-game-pool"]
    return screen("TransactionHistory",
                  {"cellPrefab": "UI/TransactionCellPrefab", "list": "#list",
                   "SpacePrefab": "UI/ContestSpacePrefab", "scrollBar": "#scrollBar",
                   "GamesImagesArray": games},
                  [title_band("TransactionHistory", "Transactions"), view])


# ---- In-app web pages -----------------------------------------------------------------------

def web_view():
    """The title band fills the top seventh of the screen (the web view's top margin); the
    page area below it shows a placeholder until the web view, laid over it, draws the page."""
    band_height = 1920 // 7
    band = obj("TopBar", rect((0.5, 1), pos=(0, -36), size=(984, 204)),
               [image(CARD, 24)],
               [obj("BackButton", rect((0, 0.5), pos=(24, 0), size=(130, 130)),
                    [image([1, 1, 1, 0.1], 65, raycast=True),
                     button("SampleWebView.BackButtonTapped")],
                    [obj("Icon", rect((0.5, 0.5), size=(60, 60)),
                         [image(WHITE, sprite="Sprites/lobby-icon-back")])]),
                label("Title", "", 66, rect((0.5, 1), pos=(40, -18), size=(640, 96)),
                      oid="title", bold=True),
                obj("Status", rect((0.5, 0), pos=(40, 14), size=(700, 72)),
                    [text("", 30, color=SECONDARY, wrap=True), {"type": "TextAnimation"}],
                    oid="status")])
    area = obj("PageArea", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0],
                            "pos": [0, 0], "size": [0, -band_height]},
               [image([1, 1, 1, 0.94])],
               [label("Loading", "Loading page…", 45, rect((0.5, 0.5), size=(900, 80)),
                      color=[0.18, 0.14, 0.42, 0.7])], oid="pageArea")
    fields = {"TitleText": "#title", "status": "#status", "webView": "#pageArea"}
    scene = screen("SampleWebView", fields, [band], services=False)
    canvas = scene["objects"][-1]
    # Under the canvas itself, not the safe area: the web view's margins count from the
    # screen's edges.
    canvas["children"].insert(1, area)
    return scene


TEMPLATES = {
    "UI/TransactionCellPrefab": transaction_cell,
}

SCENES = {
    "TransactionHistory": transaction_history,
    "Wallet": wallet,
    "AddMoney": add_money,
    "Withdraw": withdraw,
    "Setting": setting,
    "Help": help_screen,
    "ReferAndEarn": refer_and_earn,
    "Profile": profile,
    "EditProfile": edit_profile,
    "SWebView": web_view,
}


def main():
    for name, make in TEMPLATES.items():
        path = os.path.join(ROOT, "assets", "resources", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(make(), f, indent=2, ensure_ascii=False)
            f.write("\n")
    names = sys.argv[1:] or list(SCENES)
    for name in names:
        path = os.path.join(ROOT, "assets", "scenes", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(SCENES[name](), f, indent=2, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
