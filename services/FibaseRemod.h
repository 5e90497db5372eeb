// FibaseRemod: the remote tuning record and its one fetch per start; also the rating prompt.
//
// Until a fetch has been activated and read, `dataConfig` is the built-in record of the
// deployment (setting "builtInTuning"). On the first frame the component checks the service,
// registers the built-in record as the default of its key, fetches fresh values when the
// device is online, activates them, and a routine then parses the document into a new record.
// The very first arrival on a device also sets the key balance to `coinFirtOpen`.
//
// Other components read `instance->dataConfig` at the moment they need a value; the
// catalogue and other callers without a component in their scene use CurrentConfig().
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/remote_config.h"
#include "services/ApiLoadForPelmora.h"

namespace pelmora {

class FibaseRemod : public Component {
  public:
    /// The component of the running scene; empty when there is none.
    static Ref<FibaseRemod> instance;

    ApiLoadForPelmora dataConfig;  ///< the current record (built-in until a fetch is read)
    std::string idConfigaAndroi;   ///< remote key; empty: the setting "remoteConfigKey"
    std::string idConfigIOS;       ///< remote key of another platform; not read here
    bool getDataConfix = true;     ///< fetch at all
    bool isShowrate = true;        ///< whether ShowRate() does anything
    Ref<GameObject> rate;          ///< the rating prompt panel
    Ref<GameObject> txxt;          ///< diagnostics label

    std::string idConfig = "pelmora_data";  ///< the key in use
    bool isFetchComplete = false;           ///< fetched values are activated and may be read
    RemoteDependencyStatus dependencyStatus = RemoteDependencyStatus::Unavailable;
    std::string txxtText;  ///< the diagnostics text shown on `txxt`

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Shows the rating prompt panel; without one of its own, the ad manager's rating panel.
    void OnshowRate();
    /// The rate action: records "RATED" = 1 unless `isShowrate` is off.
    void ShowRate();

    /// The record a reader should use now: the component's when one exists, else the
    /// deployment's built-in record.
    static ApiLoadForPelmora CurrentConfig(Engine& engine);

  private:
    void InitializeFirebase();
    void FetchComplete(const RemoteFetchResult& result);
    Routine ReadDataConfig();
    void SetLabel();

    std::unique_ptr<RemoteConfigProvider> provider_;
};

}  // namespace pelmora
