#!/usr/bin/env python3
"""Writes the older lobby screens and their templates from one layout:
  assets/scenes/MatchListNew.json, MatchList.json, MatchTypeSelection.json,
  PrivateGameDetails.json
  assets/resources/UI/MatchCellPrefab.json, MatchDetailsPrefab.json,
  EnterReferralCodePrefab.json
The two lists take the current contest list's top bar and scrolling list (ContestsList.json)
so the screens stay of one family; the shapes and colours are the account screens' helpers
(account-make-scenes.py). The child paths the controllers expect are noted beside each part.
Run it after changing the layout here; the files are committed as it writes them."""
import copy
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("account", os.path.join(HERE, "account-make-scenes.py"))
A = importlib.util.module_from_spec(spec)
spec.loader.exec_module(A)
obj, rect, text, image, button, label = A.obj, A.rect, A.text, A.image, A.button, A.label
ROOT, CARD, WHITE, SECONDARY, MONEY = A.ROOT, A.CARD, A.WHITE, A.SECONDARY, A.MONEY
SAFFRON, DARK = A.SAFFRON, A.DARK

GAMES = ["Sprites/lobby-game-tictactoe", "Sprites/lobby-game-snakes", "Sprites/lobby-game-ludo",
         "Sprites/lobby-game-chess", "Sprites/lobby-game-pool"]
STRETCH = rect(stretch=True)


def top_left(x, y, w, h):
    return rect((0, 1), pos=(x, y), size=(w, h))


def holder(name, r, children):
    return obj(name, r, None, children)


# ---- Templates ---------------------------------------------------------------------------------

def match_cell():
    """A contest: category 0/0/0, fee 0/1/1/0, prize 0/2/1/0, bonus 0/3/1/0, duration
    0/3/0/0/1, picture on child 0 of 0/4/3, buttons 0/4/1/0 (friend), 0/4/0/0 (online),
    0/2/0/1/0 (prize details)."""
    head = holder("Head", STRETCH, [
        label("Category", "4 Players - 1 Winner", 48, top_left(170, -28, 600, 64), bold=True,
              align="MiddleLeft")])
    entry = holder("Entry", STRETCH, [
        label("Caption", "Entry fee", 34, top_left(36, -170, 300, 44), color=SECONDARY,
              align="MiddleLeft"),
        holder("ValueBox", top_left(36, -214, 300, 70), [
            label("Value", "₹0", 56, STRETCH, color=MONEY, bold=True, align="MiddleLeft")])])
    details = obj("DetailsButton", rect(stretch=True),
                  [image([1, 1, 1, 0.6], 26, raycast=True, outlineWidth=3), button("")],
                  [label("Label", "Prize details", 28, STRETCH, bold=True)])
    del details["components"][1]["onClick"]
    prize = holder("Prize", STRETCH, [
        holder("Head", STRETCH, [
            label("Caption", "Prize pool", 34, top_left(380, -170, 200, 44), color=SECONDARY,
                  align="MiddleLeft"),
            holder("DetailsHolder", top_left(590, -166, 220, 52), [details])]),
        holder("ValueBox", top_left(380, -214, 420, 70), [
            label("Value", "₹0", 56, STRETCH, color=MONEY, bold=True, align="MiddleLeft")])])
    bonus = holder("Bonus", STRETCH, [
        holder("Duration", top_left(170, -100, 230, 50), [
            obj("Chip", STRETCH, [image([1, 1, 1, 0.12], 25)], [
                obj("Dot", rect((0, 0.5), pos=(20, 0), size=(18, 18)),
                    [image(SAFFRON, sprite="Sprites/circle")]),
                label("Time", "10 Min", 32, rect((0, 0.5), pos=(48, 0), size=(170, 44)),
                      align="MiddleLeft")])]),
        holder("BonusBox", top_left(420, -100, 580, 50), [
            label("BonusText", "User Up To ₹0 Bonus", 32, STRETCH, color=SECONDARY,
                  align="MiddleLeft")])])
    online = obj("OnlineButton", STRETCH, [image(SAFFRON, 48, raycast=True), button("")],
                 [label("Label", "Play Online", 44, STRETCH, color=DARK, bold=True)])
    friend = obj("FriendButton", STRETCH,
                 [image([1, 1, 1, 0.6], 48, raycast=True, outlineWidth=4), button("")],
                 [label("Label", "Play with Friend", 44, STRETCH, bold=True)])
    for b in (online, friend):
        del b["components"][1]["onClick"]
    actions = holder("Actions", STRETCH, [
        holder("OnlineHolder", top_left(36, -300, 470, 96), [online]),
        holder("FriendHolder", top_left(530, -300, 470, 96), [friend]),
        holder("Gap", top_left(0, 0, 0, 0), []),
        obj("GamePicture", top_left(36, -28, 112, 112), [image([1, 1, 1, 0.1], 24)], [
            obj("Image", STRETCH, [image(WHITE, sprite=GAMES[2], preserveAspect=True)])])])
    card = obj("Card", STRETCH, [image(CARD, 24)], [head, entry, prize, bonus, actions])
    return obj("MatchCellPrefab", rect((0.5, 1), size=(1050, 417)), None, [card])


def close_button(name="CloseButton"):
    return holder("CloseHolder", rect((1, 1), pos=(-60, -60), size=(110, 110)), [
        obj(name, rect((0.5, 0.5), size=(110, 110)),
            [image([1, 1, 1, 0.1], 55, raycast=True), {"type": "Button"}],
            [label("X", "×", 70, STRETCH, bold=True)])])


def backdrop():
    return obj("Backdrop", STRETCH,
               [image([0.03, 0.02, 0.1, 0.7], raycast=True), {"type": "Button",
                                                              "pressedColor": [1, 1, 1, 1]}])


def match_details():
    """Prize details: picture on child 0 of 1/0/1/0, category 1/0/0/0/0, duration
    1/0/1/1/0/1, prize lines 1/0/0/1/0 and 1/0/0/2/0, entry line 1/0/0/3/0; close buttons on
    2/0 and on child 0."""
    def line(name, y, t, color=WHITE, bold=False):
        return holder(name, rect((0.5, 1), pos=(0, y), size=(780, 64)), [
            label("Text", t, 43, STRETCH, color=color, bold=bold)])
    texts = holder("Texts", STRETCH, [
        line("TitleRow", -250, "4 Players - 1 Winner", bold=True),
        line("Prize1Row", -420, "1 Price ₹0", color=MONEY),
        line("Prize2Row", -494, "2 Price ₹0", color=MONEY),
        line("EntryRow", -600, "Entry Price ₹0", color=SECONDARY)])
    game = holder("GameRow", STRETCH, [
        obj("Picture", rect((0.5, 1), pos=(0, -64), size=(160, 160)),
            [image([1, 1, 1, 0.1], 32)],
            [obj("Image", STRETCH, [image(WHITE, sprite=GAMES[2], preserveAspect=True)])]),
        holder("DurationBox", rect((0.5, 1), pos=(0, -326), size=(300, 56)), [
            obj("Chip", STRETCH, [image([1, 1, 1, 0.12], 28)], [
                obj("Dot", rect((0, 0.5), pos=(24, 0), size=(18, 18)),
                    [image(SAFFRON, sprite="Sprites/circle")]),
                label("Time", "10 Min", 36, rect((0, 0.5), pos=(56, 0), size=(220, 48)),
                      align="MiddleLeft")])])])
    card = obj("Card", rect((0.5, 0.5), size=(900, 800)), [image("#2E236C", 24)], [
        holder("Content", STRETCH, [texts, game]),
        label("Hint", "Tap anywhere to close", 34, rect((0.5, 0), pos=(0, 40), size=(800, 48)),
              color=SECONDARY)])
    root = obj("MatchDetailsPrefab", STRETCH, None, [backdrop(), card, close_button()])
    root["children"][2]["rect"] = rect((0.5, 0.5), pos=(390, 340), size=(110, 110))
    return root


def enter_referral_code():
    """Referral pop-up: the entry's shown text 1/1/0/0/2, OK 1/2/0, close 2/0 and child 0."""
    field = obj("Field", STRETCH,
                [image([1, 1, 1, 0.12], 24, raycast=True),
                 {"type": "InputField", "characterLimit": 16}], [
                    label("Placeholder", "8 character code", 50, rect(stretch=True, size=(-72, 0)),
                          color=[0.784, 0.776, 0.878, 0.6], align="MiddleLeft"),
                    obj("Underline", rect((0.5, 0), size=(720, 4)), [image([1, 0.6, 0.2, 0.6])]),
                    obj("Text", rect(stretch=True, size=(-72, 0)),
                        [text("", 56, bold=True, align="MiddleLeft", wrap=False,
                              caretColor=SAFFRON)])])
    body = holder("Body", rect((0.5, 1), pos=(0, -250), size=(780, 130)), [
        holder("FieldBox", STRETCH, [field])])
    ok = obj("OkButton", STRETCH, [image(SAFFRON, 56, raycast=True), {"type": "Button"}],
             [label("Label", "Apply", 56, STRETCH, color=DARK, bold=True)])
    buttons = holder("Buttons", rect((0.5, 0), pos=(0, 64), size=(780, 112)), [ok])
    card = obj("Card", rect((0.5, 0.5), size=(900, 620)), [image("#2E236C", 24)], [
        label("Title", "Have a referral code?", 60, rect((0.5, 1), pos=(0, -70), size=(760, 80)),
              bold=True),
        body, buttons,
        label("Caption", "Enter it to claim your joining bonus", 36,
              rect((0.5, 1), pos=(0, -150), size=(760, 56)), color=SECONDARY)])
    root = obj("EnterReferralCodePrefab", STRETCH, None, [backdrop(), card, close_button()])
    root["children"][2]["rect"] = rect((0.5, 0.5), pos=(390, 250), size=(110, 110))
    return root


# ---- Screens -----------------------------------------------------------------------------------

def contests_list_parts():
    with open(os.path.join(ROOT, "assets", "scenes", "ContestsList.json"), encoding="utf-8") as f:
        scene = json.load(f)
    safe = scene["objects"][2]["children"][1]
    parts = {c["name"]: copy.deepcopy(c) for c in safe["children"]}
    return scene, parts


def filter_button(name, caption, action, width, x, active=False):
    """Background on child 0, label on child 0 of child 1."""
    return obj(name, rect((0, 0.5), pos=(x, 0), size=(width, 96)), [image([1, 1, 1, 0], raycast=True),
                                                       button(action)], [
        obj("Background", STRETCH,
            [image(WHITE, sprite="Sprites/pill-outline", imageType="Sliced",
                   border=[44, 44, 44, 44])]),
        holder("LabelBox", rect(stretch=True, size=(-24, 0)), [
            label("Label", caption, 32, STRETCH, bold=True, wrap=True, shrinkToFit=True,
                  minFontSize=22)])],
        active=active)


def filter_row(name, oid, y, buttons):
    return obj(name, rect((0.5, 1), pos=(0, y), size=(984, 96)), None, buttons, oid=oid)


def older_list(controller, rows, title):
    scene, parts = contests_list_parts()
    top = parts["TopBar"]
    for c in top["children"]:
        for comp in c.get("components", []):
            if comp.get("onClick") == "ContestsList.BackButtonTapped":
                comp["onClick"] = controller + ".homeButtonTapped"
            if comp.get("onClick") == "ContestsList.WalletButtonTapped":
                comp["onClick"] = controller + ".WalletButtonTapped"
        if c["name"] == "Name":
            c["components"].append(button(controller + ".ProfileButtonTapped"))
            c["components"][0]["raycastTarget"] = True
    parts["Title"]["components"][0]["text"] = title
    parts["Subtitle"]["components"][0]["text"] = "Pick a table, or filter by players and time"
    view = parts["ListMainView"]
    view["active"] = False
    shift = 120 * len(rows)
    view["rect"]["size"][1] -= shift
    view["rect"]["pos"][1] -= shift / 2
    fields = {
        "scrollBar": "#scrollBar", "LoderPrefab": "UI/LoaderPrefab",
        "MessagePopupPrefab": "UI/MessagePopupPrefab",
        "MatchDetailsPrefab": "UI/MatchDetailsPrefab", "GamesImagesArray": GAMES,
        "SelectedButtonImage": "Sprites/pill", "UnSelectedButtonImage": "Sprites/pill-outline",
        "nameText": "#nameText", "amountText": "#amountText",
        "SpacePrefab": "UI/ContestSpacePrefab", "cellPrefab": "UI/MatchCellPrefab",
        "list": "#list", "ListMainView": "#listView"}
    row_objects = []
    for i, (name, oid, buttons) in enumerate(rows):
        fields[name] = "#" + oid
        row_objects.append(filter_row(name, oid, -440 - 120 * i, buttons))
    component = {"type": controller}
    component.update(fields)
    canvas = scene["objects"][2]
    canvas["components"][1] = component
    canvas["children"][1]["children"] = [top, parts["Title"], parts["Subtitle"]] + row_objects + [view]
    return scene


def match_list_new():
    c = "MatchListNew."
    categories = [filter_button("Category%d" % i, "All", c + a, 186, 199.5 * i) for i, a in enumerate(
        ["CategoryAllButtonTapped", "P2W1ButtonTapped", "P4W1ButtonTapped", "P4W2ButtonTapped",
         "P4W3ButtonTapped"])]
    times = [filter_button("Time%d" % i, "All", c + a, 146, 156 * i) for i, a in enumerate(
        ["TimeAllButtonTapped", "Time1ButtonTapped", "Time2MatchButtonTapped",
         "Time3MatchButtonTapped", "Time4MatchButtonTapped"])]
    times.append(filter_button("Order", "Reverse", c + "Time5MatchButtonTapped", 196, 788))
    return older_list("MatchListNew", [("ButtonsViewCategory", "categoryRow", categories),
                                       ("ButtonsViewTime", "timeRow", times)], "Contests")


def match_list():
    c = "MatchList."
    buttons = [filter_button("Category%d" % i, t, c + a, 200, 210 * i, active=True) for i, (t, a) in
               enumerate([("All", "AllButtonTapped"), ("4 Players - 1 Winner", "P4W1ButtonTapped"),
                          ("4 Players - 2 Winners", "P4W2ButtonTapped"),
                          ("4 Players - 3 Winners", "P4W3ButtonTapped")])]
    buttons.append(filter_button("Order", "Reverse", c + "SortHighToLowPriceButtonTapped", 134,
                                 850, active=True))
    scene = older_list("MatchList", [("ButtonsView", "categoryRow", buttons)], "Contests")
    scene["objects"][2]["components"][1]["profileImage"] = "#profileImage"
    top = scene["objects"][2]["children"][1]["children"][0]
    for c in top["children"]:
        if c["name"] in ("Caption", "Name"):
            c["rect"]["pos"][0] = 300
            c["rect"]["size"][0] = 230
    top["children"].insert(1, obj("ProfilePicture", rect((0, 0.5), pos=(174, 0), size=(110, 110)),
                                  [image(WHITE, sprite="Sprites/lobby-profile-default",
                                         preserveAspect=True)],
                                  oid="profileImage"))
    return scene


def header(controller):
    scene, parts = contests_list_parts()
    top = parts["TopBar"]
    top["children"] = [c for c in top["children"] if c["name"] != "BackButton"]
    for c in top["children"]:
        if c["name"] in ("Caption", "Name"):
            c["rect"]["pos"][0] = 48
        if c["name"] == "WalletButton":
            # The balance only: this screen opens no wallet.
            c["components"] = [comp for comp in c["components"] if comp["type"] != "Button"]
            c["children"] = [k for k in c["children"] if k["name"] != "Add"]
    return top


def match_type_selection():
    def choice(name, caption, blurb, action, y, label_id, primary):
        look = image(SAFFRON, 40, raycast=True) if primary else image(
            [1, 1, 1, 0.6], 40, raycast=True, outlineWidth=4)
        return A.card(name, y, 420, [
            obj("Button", rect(stretch=True), [image([1, 1, 1, 0], raycast=True), button(action)]),
            label("Blurb", blurb, 40, rect((0.5, 1), pos=(0, -56), size=(860, 120)),
                  color=SECONDARY, wrap=True),
            obj("Pill", rect((0.5, 0), pos=(0, 56), size=(860, 150)), [look], [
                label("Label", caption, 90, STRETCH, oid=label_id, bold=True,
                      color=DARK if primary else WHITE)])])
    content = [
        header("MatchTypeSelection"),
        label("Title", "Choose a match", 80, rect((0.5, 1), pos=(0, -300), size=(984, 100)),
              bold=True),
        label("Subtitle", "Both lead to the contest tables", 44,
              rect((0.5, 1), pos=(0, -400), size=(984, 60)), color=SECONDARY),
        choice("FullMatch", "Full Match", "Play until a player wins the whole game.",
               "MatchTypeSelection.FullMatchButtonTapped", -520, "fullMatchText", True),
        choice("TimeBaseMatch", "Time Based", "Highest score when the clock runs out wins.",
               "MatchTypeSelection.TimeBaseMatchButtonTapped", -990, "timeBaseMatchText", False)]
    return A.screen("MatchTypeSelection", {
        "nameText": "#nameText", "amountText": "#amountText", "FullMatchText": "#fullMatchText",
        "TimeBaseMatchText": "#timeBaseMatchText"}, content, services=False)


def private_game_details():
    cell = match_cell()
    view = cell["children"][0]
    actions = view["children"][4]
    # The details screen shows the game once, large, above the card; the card keeps its texts.
    actions["children"] = [holder("OnlineHolder", top_left(0, 0, 0, 0), []),
                           holder("FriendHolder", top_left(0, 0, 0, 0), [])]
    for part in view["children"][:4]:
        for child in part.get("children", []):
            if child["name"] == "Head":
                child["children"] = child["children"][:1]
    cell_view = obj("GameDataCellView", rect((0.5, 1), pos=(0, -620), size=(1040, 300)), None,
                    [view], oid="cellView")
    view["children"][0]["children"][0]["rect"] = top_left(36, -28, 900, 64)
    view["children"][3]["children"][0]["rect"] = top_left(36, -100, 230, 50)
    view["children"][3]["children"][1]["rect"] = top_left(290, -100, 700, 50)
    content = [
        A.title_band("PrivateGameDetails", "Private game"),
        obj("GameImage", rect((0.5, 1), pos=(0, -300), size=(260, 260)),
            [image([1, 1, 1, 0.1], 40)],
            [obj("Image", STRETCH, [image(WHITE, sprite=GAMES[2], preserveAspect=True)])],
            oid="gameImage"),
        cell_view,
        label("Hint", "A friend invited you to this table", 40,
              rect((0.5, 1), pos=(0, -960), size=(984, 60)), color=SECONDARY),
        A.primary_button("JoinButton", "Join Game", "PrivateGameDetails.JoinButtonTapped",
                         rect((0.5, 1), pos=(0, -1060), size=(760, 150)), size=64)]
    return A.screen("PrivateGameDetails", {
        "gameDataCellView": "#cellView", "GamesImagesArray": GAMES, "GameImage": "#gameImage"},
        content, services=False)


TEMPLATES = {
    "UI/MatchCellPrefab": match_cell,
    "UI/MatchDetailsPrefab": match_details,
    "UI/EnterReferralCodePrefab": enter_referral_code,
}
SCENES = {
    "MatchListNew": match_list_new,
    "MatchList": match_list,
    "MatchTypeSelection": match_type_selection,
    "PrivateGameDetails": private_game_details,
}


def main():
    for name, make in TEMPLATES.items():
        with open(os.path.join(ROOT, "assets", "resources", name + ".json"), "w",
                  encoding="utf-8") as f:
            json.dump(make(), f, indent=2, ensure_ascii=False)
            f.write("\n")
    for name in sys.argv[1:] or list(SCENES):
        with open(os.path.join(ROOT, "assets", "scenes", name + ".json"), "w",
                  encoding="utf-8") as f:
            json.dump(SCENES[name](), f, indent=2, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
