#include "platform/services/Consent.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/services/MainThread.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIButton.h"

namespace platform {

std::string_view ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "unknown";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::NotRequired:
            return "not_required";
        case ConsentStatus::Obtained:
            return "obtained";
    }
    return "?";
}

ConsentInformation::~ConsentInformation() {
    if (current_ == this) current_ = nullptr;
}

namespace {

void Emit(std::string_view action) {
    TraceEvent("consent").Str("action", action);
}

// The form's buttons keep their size in the units of the canvas the screen is laid out on
// (the first one drawn, as the player places everything): side by side, or one above the
// other on a screen too narrow for both.
class FormButtons final : public Component {
  public:
    static constexpr float kWidth = 192.0f, kHeight = 72.0f, kGap = 128.0f, kMargin = 24.0f;

  protected:
    void Update() override {
        Vec2 units{1280.0f, 720.0f};
        const Canvas* first = nullptr;
        for (const Canvas* canvas : gameObject().engine().FindObjectsOfType<Canvas>())
            if (!first || canvas->sortingOrder < first->sortingOrder) first = canvas;
        if (first) units = first->referenceSize;
        GameObject* agree = gameObject().FindChild("ConsentAgree");
        GameObject* dismiss = gameObject().FindChild("ConsentDismiss");
        if (!agree || !dismiss || units.x <= 0.0f || units.y <= 0.0f) return;
        const float w = kWidth / units.x, h = kHeight / units.y;
        if (2 * kWidth + 2 * kMargin + kMargin <= units.x) {
            const float gap = std::min(kGap, units.x - 2 * kWidth - 2 * kMargin) / units.x;
            agree->transform().rect = {0.5f - w - gap / 2, 0.7f, w, h};
            dismiss->transform().rect = {0.5f + gap / 2, 0.7f, w, h};
        } else {
            agree->transform().rect = {0.5f - w / 2, 0.62f, w, h};
            dismiss->transform().rect = {0.5f - w / 2, 0.62f + h + 16.0f / units.y, w, h};
        }
    }
};

}  // namespace

class SimulatedConsent::Form final : public ConsentForm, public std::enable_shared_from_this<Form> {
  public:
    Form(SimulatedConsent& sdk, std::weak_ptr<int> alive) : sdk_(&sdk), alive_(std::move(alive)) {}
    ~Form() override { DestroyOverlay(); }

    void Show(std::function<void(const FormError*)> onDismissed) override {
        SimulatedConsent* sdk = Sdk();
        Emit("show");
        if (!sdk || shown_ || (sdk->IsShowingForm())) {
            // A form shows once, and one at a time.
            TraceEvent("consent").Str("action", "show_failed");
            PostToMainThread(0.0f, [onDismissed] {
                const FormError e{shown_message()};
                if (onDismissed) onDismissed(&e);
            });
            return;
        }
        shown_ = true;
        onDismissed_ = std::move(onDismissed);
        sdk->showing_ = weak_from_this();
        MakeOverlay();
    }

    // The user's choice; the handler runs in a later frame, as the SDK's does.
    void Close(bool agreed) {
        if (!overlay_.Get() && !open_) return;
        open_ = false;
        DestroyOverlay();
        SimulatedConsent* sdk = Sdk();
        if (sdk && agreed) sdk->status_ = ConsentStatus::Obtained;
        TraceEvent("consent")
            .Str("action", "dismissed")
            .Str("status", ConsentStatusName(sdk ? sdk->status_ : ConsentStatus::Unknown));
        auto done = std::move(onDismissed_);
        onDismissed_ = nullptr;
        PostToMainThread(0.0f, [done] {
            if (done) done(nullptr);
        });
    }
    bool open() const { return open_; }

  private:
    static std::string shown_message() { return "The consent form cannot be shown now."; }

    SimulatedConsent* Sdk() const { return alive_.expired() ? nullptr : sdk_; }

    void MakeOverlay() {
        open_ = true;
        Engine* engine = Engine::Current();
        if (!engine) return;
        GameObject& root = engine->CreateObject("ConsentForm");
        root.transform().rect = {0, 0, 1, 1};
        engine->DontDestroyOnLoad(root);
        overlay_ = root;
        root.AddComponent<Image>().color = {0.1f, 0.1f, 0.14f, 0.97f};
        root.AddComponent<UIButton>();  // taps on the form stay on the form
        root.AddComponent<Label>().SetText("This app asks for your consent to use your data");
        root.AddComponent<FormButtons>();
        const std::weak_ptr<Form> self = weak_from_this();
        const struct {
            const char* name;
            const char* caption;
            float x;
            bool agree;
        } buttons[] = {{"ConsentAgree", "Consent", 0.3f, true},
                       {"ConsentDismiss", "Not now", 0.55f, false}};
        // Where they stand on the landscape screen until the first frame places them.
        for (const auto& b : buttons) {
            GameObject& o = engine->CreateObject(b.name, &root);
            o.transform().rect = {b.x, 0.7f, 0.15f, 0.1f};
            o.AddComponent<Image>().color = {0.85f, 0.85f, 0.9f, 1.0f};
            o.AddComponent<Label>().SetText(b.caption);
            o.AddComponent<UIButton>().onClick.push_back([self, agree = b.agree] {
                if (auto f = self.lock()) f->Close(agree);
            });
        }
    }

    void DestroyOverlay() {
        if (!Engine::Current()) return;
        if (GameObject* o = overlay_.Get()) o->engine().Destroy(o);
        overlay_ = nullptr;
    }

    SimulatedConsent* sdk_;
    std::weak_ptr<int> alive_;
    Ref<GameObject> overlay_;
    std::function<void(const FormError*)> onDismissed_;
    bool shown_ = false;
    bool open_ = false;
};

SimulatedConsent::SimulatedConsent() = default;
SimulatedConsent::~SimulatedConsent() = default;

void SimulatedConsent::Update(const ConsentRequestParameters& request, UpdateHandler done) {
    lastRequest_ = request;
    Emit("update");
    const std::weak_ptr<int> alive = alive_;
    PostToMainThread(latency, [this, alive, done = std::move(done)] {
        if (alive.expired()) return;
        if (answer == ConsentAnswer::Error) {
            TraceEvent("consent").Str("action", "update_failed");
            const FormError e{"Error 1: the consent information could not be updated"};
            if (done) done(&e);
            return;
        }
        formAvailable_ = true;
        // A choice the user made stays made; only an open question follows the answer.
        if (status_ != ConsentStatus::Obtained)
            status_ = answer == ConsentAnswer::Required ? ConsentStatus::Required
                                                        : ConsentStatus::NotRequired;
        TraceEvent("consent").Str("action", "updated").Str("status", ConsentStatusName(status_));
        if (done) done(nullptr);
    });
}

void SimulatedConsent::LoadForm(LoadHandler done) {
    Emit("load");
    const std::weak_ptr<int> alive = alive_;
    PostToMainThread(latency, [this, alive, done = std::move(done)] {
        if (alive.expired()) return;
        if (!formAvailable_) {
            TraceEvent("consent").Str("action", "load_failed");
            const FormError e{"Error 2: no consent form is available"};
            if (done) done(nullptr, &e);
            return;
        }
        // A script may change its mind between updates: the form reads the status as it is.
        if (status_ != ConsentStatus::Obtained)
            status_ = answer == ConsentAnswer::Required ? ConsentStatus::Required
                                                        : ConsentStatus::NotRequired;
        Emit("loaded");
        if (done) done(std::make_shared<Form>(*this, alive_), nullptr);
    });
}

bool SimulatedConsent::IsShowingForm() const {
    const auto f = showing_.lock();
    return f && f->open();
}

bool SimulatedConsent::Agree() {
    const auto f = showing_.lock();
    if (!f || !f->open()) return false;
    f->Close(true);
    return true;
}

bool SimulatedConsent::Dismiss() {
    const auto f = showing_.lock();
    if (!f || !f->open()) return false;
    f->Close(false);
    return true;
}

}  // namespace platform
