/*
 * Pairs the app's English label texts with Thai ones and attaches both to the labels that show
 * them. A scene builder finishes its canvas and then calls LocalizeLabels once; that walks the
 * labels and asks ThaiFor about each text. The English wording is itself the key, so a caption
 * changed in a scene must be changed in the table as well.
 */
#include "app/scenes/LocalizedLabels.h"

#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "services/NButtonLocalization.h"

namespace app {
namespace {

// Keys must equal the label's text to the last character: "Loading..." needs its three dots. The
// English side has to be unique, as the first match wins; the Thai side need not be, and "OFF" and
// "Close" share one word.
constexpr LocalizedText kTexts[] = {
    // Loading screen
    {"WEAPON SIMULATOR", "เครื่องจำลองอาวุธ"},
    {"Loading...", "กำลังโหลด..."},
    {"PLAY", "เล่น"},
    // Menus
    {"Choose a weapon style", "เลือกประเภทอาวุธ"},
    {"Rifles", "ปืนไรเฟิล"},
    {"Sabers", "ดาบเลเซอร์"},
    {"Sci-fi", "ไซไฟ"},
    {"Back", "กลับ"},
    {"Settings", "ตั้งค่า"},
    {"Restore", "กู้คืน"},
    {"OK", "ตกลง"},
    {"Pick a style, pick a weapon, hold FIRE.", "เลือกประเภท เลือกอาวุธ แล้วกดปุ่มยิงค้างไว้"},
    {"Rifles, laser sabers and sci-fi blasters to try out.", "ลองปืนไรเฟิล ดาบเลเซอร์ และอาวุธไซไฟ"},
    {"Fire modes: auto, burst, single, or shake the phone.",
     "โหมดยิง: อัตโนมัติ ยิงเป็นชุด ทีละนัด หรือเขย่าโทรศัพท์"},
    {"A saber lights while held and drains its battery.", "ดาบสว่างเมื่อกดค้าง และใช้แบตเตอรี่"},
    {"Settings: torch, vibration, screen flash and colour.", "ตั้งค่า: ไฟฉาย การสั่น แสงวาบ และสี"},
    {"Four fire modes and a magazine", "ยิงได้สี่โหมด พร้อมแม็กกาซีน"},
    {"Hold to light the blade", "กดค้างเพื่อเปิดใบดาบ"},
    {"Blasters from the future", "อาวุธยิงจากโลกอนาคต"},
    {"Pick a weapon", "เลือกอาวุธ"},
    // Dojos
    {"Fire mode", "โหมดการยิง"},
    {"Auto", "อัตโนมัติ"},
    {"Burst", "ยิงเป็นชุด"},
    {"Single", "ทีละนัด"},
    {"Shake", "เขย่า"},
    {"FIRE", "ยิง"},
    {"HOLD", "กดค้าง"},
    {"Shake to fire!", "เขย่าโทรศัพท์เพื่อยิง!"},
    {"Hall", "ห้องโถง"},
    {"Bamboo", "ป่าไผ่"},
    {"Range", "สนามยิง"},
    {"Dust", "ฝุ่น"},
    {"Embers", "ถ่านไฟ"},
    {"Fireflies", "หิ่งห้อย"},
    {"Rank: A < S < SS", "ระดับ: A < S < SS"},
    // Settings
    {"Flashlight feedback", "ไฟฉายเมื่อยิง"},
    {"Vibration", "การสั่น"},
    {"Screen flash", "แสงวาบบนจอ"},
    {"Sound", "เสียง"},
    {"Music", "เพลง"},
    {"OFF", "ปิด"},
    {"Effect colour", "สีเอฟเฟกต์"},
    {"Reset colour", "คืนค่าสี"},
    // Rate-us dialog
    {"Enjoying the app? Rate us!", "ชอบแอปนี้ไหม? ให้คะแนนเราหน่อยนะ"},
    {"Tell us what we could do better", "บอกเราหน่อยว่าควรปรับปรุงตรงไหน"},
    {"Submit", "ส่ง"},
    {"Close", "ปิด"},
};

}  // namespace

// A linear, case-sensitive search, run while a scene is built. The returned view points at a
// string literal in the table, so it stays valid for the whole run.
std::string_view ThaiFor(std::string_view eng) {
    for (const LocalizedText& t : kTexts)
        if (t.eng == eng) return t.thai;
    return {};
}

void LocalizeLabels(platform::GameObject& root) {
    std::vector<platform::Label*> labels;
    // The true includes inactive objects; without it, dialogs and buttons that start hidden would
    // be passed over.
    root.GetComponentsInChildren(labels, true);
    for (platform::Label* label : labels) {
        const std::string_view thai = ThaiFor(label->text());
        // Texts outside the table, such as the debug box's "D" or a counter that starts empty, are
        // left without a component.
        if (thai.empty()) continue;
        // Each call adds a component without looking for an existing one, so run this once per
        // canvas.
        auto& l = label->gameObject().AddComponent<NButtonLocalization>();
        // Both texts are stored on the component, so it can choose a language later without coming
        // back to the table.
        l.thai = std::string(thai);
        l.eng = label->text();
    }
}

}  // namespace app
