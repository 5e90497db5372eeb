#include "services/FibaseRemod.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "seams/ShellLinks.h"
#include "seams/Telemetry.h"
#include "state/PelmoraData.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<FibaseRemod> FibaseRemod::instance;

void FibaseRemod::Fields(FieldVisitor& v) {
    v.Field("idConfigaAndroi", idConfigaAndroi);
    v.Field("idConfigIOS", idConfigIOS);
    v.Field("getDataConfix", getDataConfix);
    v.Field("isShowrate", isShowrate);
    v.Field("rate", rate, kOptional);
    v.Field("txxt", txxt, kOptional);
}

void FibaseRemod::Messages(MessageTable& t) {
    t.On("OnshowRate", [this] { OnshowRate(); });
    t.On("ShowRate", [this] { ShowRate(); });
}

void FibaseRemod::Awake() {
    instance = this;
    dataConfig = ApiLoadForPelmora::BuiltIn(engine());
    if (idConfigaAndroi.empty())
        idConfigaAndroi = engine().settings().GetString("remoteConfigKey", "pelmora_data");
    idConfig = idConfigaAndroi;
}

void FibaseRemod::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FibaseRemod::Start() {
    log().Info(dataConfig.ToJson());
    std::string why;
    provider_ = MakeRemoteConfigProvider(engine(), idConfig, &why);
    if (!provider_) {
        // No service configured for this deployment: the built-in record is the tuning
        // record for the whole run, which is a normal way to ship, not a fault.
        dependencyStatus = RemoteDependencyStatus::Unavailable;
        log().Info(std::string("Remote configuration is off, using the built-in record (") + why +
                   ")");
    } else {
        Ref<FibaseRemod> self(this);
        provider_->CheckDependencies([self](RemoteDependencyStatus status) {
            if (!self) return;
            self->dependencyStatus = status;
            if (status == RemoteDependencyStatus::Available)
                self->InitializeFirebase();
            else
                self->log().Error(
                    std::string("Could not resolve all remote configuration dependencies: ") +
                    ToString(status));
        });
    }
    StartRoutine(ReadDataConfig());
}

void FibaseRemod::Update() {
    if (provider_) provider_->Poll();
}

void FibaseRemod::InitializeFirebase() {
    provider_->SetDefaults({{idConfig, dataConfig.ToJson()}});
    if (!getDataConfix) return;
    if (!engine().device().IsNetworkReachable()) {
        log().Info(" No Fetch!! Check internet connection!");
        return;
    }
    log().Info("Fetching data...");
    Ref<FibaseRemod> self(this);
    provider_->Fetch(0, [self](const RemoteFetchResult& result) {
        if (self) self->FetchComplete(result);
    });
}

void FibaseRemod::FetchComplete(const RemoteFetchResult& result) {
    if (!result.completed) {
        log().Error("Retrieval hasn't finished.");
        return;
    }
    if (provider_->LastFetchStatus() != RemoteFetchStatus::Success) {
        std::string line = std::string("FetchComplete was unsuccessful\nLastFetchStatus: ") +
                           ToString(provider_->LastFetchStatus());
        if (!result.message.empty()) line += " (" + result.message + ")";
        log().Error(line);
        return;
    }
    Ref<FibaseRemod> self(this);
    provider_->Activate([self](bool) {
        if (!self) return;
        self->log().Info("Remote data loaded and ready for use. Last fetch time " +
                         self->provider_->LastFetchTime() + ".");
        self->isFetchComplete = true;
    });
}

Routine FibaseRemod::ReadDataConfig() {
    auto fetched = [this] { return isFetchComplete; };
    co_await WaitUntil(fetched);
    std::string value = provider_->GetString(idConfig);
    log().Info("----" + value);
    txxtText = value;
    SetLabel();

    // The document comes from outside: a text that is not a JSON object replaces nothing,
    // and single bad members keep their initial values.
    nlohmann::json doc = nlohmann::json::parse(value, nullptr, /*allow_exceptions*/ false);
    std::string source = "remote configuration key " + idConfig;
    if (doc.is_discarded() || !doc.is_object()) {
        log().Error(source + ": the document is not a JSON object; keeping the current record");
        co_return;
    }
    std::vector<std::string> problems;
    ApiLoadForPelmora fresh = ApiLoadForPelmora::FromJson(doc, source, &problems);
    for (const auto& p : problems) log().Error(p);
    dataConfig = fresh;

    txxtText += " |" + std::to_string(dataConfig.timeShowAd) + " |" +
                std::to_string(dataConfig.coinFirtOpen);
    SetLabel();
    PrefsStore& prefs = engine().prefs();
    if (dataConfig.levelLoadStory.size() > 5 && PelmoraData::instance) {
        PelmoraData& catalogue = *PelmoraData::instance;
        catalogue.setListLevelSroyFistOpen = dataConfig.levelLoadStory;
        // A fresh install writes its first lists 2 s after the first open, before the menu's
        // record can arrive; while no story level has been handed out, the story list is
        // written again so that it still opens with the remote levels.
        if (!prefs.HasKey(PrefsKeys::ModeSuffix(ModChose::story)) &&
            engine().data().Exists(PelmoraData::pathFolder + PelmoraData::fileStory))
            catalogue.RanDumLv(dataConfig.levelLoadStory, catalogue.countStoryLevel,
                               PelmoraData::fileStory, "StoryLv");
    }
    if (prefs.GetInt(PrefsKeys::IS_FIRST_Play) == 0) {
        prefs.SetInt(PrefsKeys::COIN, dataConfig.coinFirtOpen);
        prefs.SetInt(PrefsKeys::IS_FIRST_Play, 1);
    }
}

void FibaseRemod::SetLabel() {
    // The diagnostics label is the Text widget on `txxt` (or its first child that has one);
    // the text is also kept on the component for the log and the tests.
    if (!txxt) return;
    if (Text* label = txxt->GetComponentInChildren<Text>(true)) label->text = txxtText;
}

void FibaseRemod::OnshowRate() {
    if (rate) {
        rate->SetActive(true);
        return;
    }
    // No panel of this scene's own: the ad manager's rating panel shows over any scene.
    if (auto* ads = FindLink<AdsLink>(engine())) ads->ShowRating();
}

void FibaseRemod::ShowRate() {
    if (!isShowrate) return;
    log().Info("showw rate");
    engine().prefs().SetInt(PrefsKeys::RATED, 1);
}

ApiLoadForPelmora FibaseRemod::CurrentConfig(Engine& engine) {
    if (instance) return instance->dataConfig;
    return ApiLoadForPelmora::BuiltIn(engine);
}

int RemoteFirstOpenCoins(Engine& engine) {
    return FibaseRemod::CurrentConfig(engine).coinFirtOpen;
}

}  // namespace pelmora
