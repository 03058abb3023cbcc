// The online league's client: finds the service through the configuration (or its cache), sends the
// score submission (function 101) and the table page request (112), and reads their replies.
#include "online/ZQLeagueClient.h"

#include "online/ServerConfig.h"
#include "online/XPPorting.h"

#include <cstring>

namespace {

// The reserved ".invalid" names (and no name at all) stand for "no service": the shipped
// configuration uses them so that nothing leaves the machine.
bool NamesNoService(const std::string& host) {
    std::string name = host.substr(0, host.find(':'));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name.empty() || name == "invalid" ||
           (name.size() > 8 && name.compare(name.size() - 8, 8, ".invalid") == 0);
}

// A club name as one request field: a '|' would end the field early, so it becomes a blank.
std::string FieldText(const char* text) {
    std::string field = text ? text : "";
    for (char& c : field)
        if (c == '|')
            c = ' ';
    return field;
}

} // namespace

// The league's web component: the replies of the two requests read into the client's rows.
class CZQLeagueClient::CLeagueComponent : public ZYTPlayerWebComponent {
public:
    explicit CLeagueComponent(CZQLeagueClient& owner) : m_owner(owner) {}

    const std::string& Host() const { return m_host; }
    void CreateHttpForService() { CreateHttp(); }

    void OnUpdateSuccess(int id) override {
        if (id == kTableId)
            ReadPage();
        else if (id == kSubmitId)
            ReadSubmission();
        ZYTPlayerWebComponent::OnUpdateSuccess(id);
    }

private:
    // Six tokens: rank, name, score, club id, one not used, country. False (row untouched) when the
    // first is empty.
    bool ReadRow(stZQRankingItem& row) {
        char token[kTokenSize];
        GetNextResponseToken(token, sizeof(token));
        if (!token[0])
            return false;
        row = stZQRankingItem{};
        row.rank = ReadInt(token);
        GetNextResponseToken(row.name, sizeof(row.name));
        row.score = GetNextResponseIntToken();
        row.teamId = GetNextResponseIntToken();
        GetNextResponseToken(token, sizeof(token));
        GetNextResponseToken(row.country, sizeof(row.country));
        return true;
    }

    // "y" and the user's own row, or another token; then up to ten rows. The page replaces the rows
    // shown before it; rows past the tenth are not read.
    void ReadPage() {
        stZQRankingItem rows[kRows] = {};
        stZQRankingItem own{};
        char token[kTokenSize];
        const bool hasOwn = strcmp(GetNextResponseToken(token, sizeof(token)), "y") == 0 && ReadRow(own);
        int count = 0;
        while (count < kRows && ReadRow(rows[count]))
            ++count;
        if (m_owner.m_rows)
            std::memcpy(m_owner.m_rows, rows, sizeof(rows));
        if (hasOwn && m_owner.m_own)
            *m_owner.m_own = own;
    }

    // "r" and the user's new rank, among other pairs.
    void ReadSubmission() {
        char token[kTokenSize];
        while (GetNextResponseToken(token, sizeof(token))[0]) {
            if (strcmp(token, "r") == 0) {
                const int rank = GetNextResponseIntToken();
                if (m_owner.m_own)
                    m_owner.m_own->rank = rank;
            }
        }
    }

    CZQLeagueClient& m_owner;
};

CZQLeagueClient::CZQLeagueClient(const char* version) : m_version(version ? version : "") {}

CZQLeagueClient::~CZQLeagueClient() { Cancel(); }

std::string CZQLeagueClient::SubmitRequest(unsigned gameId, const std::string& uid, uint16_t teamId,
                                           const char* teamName, int score) {
    return "g|101|i|" + std::to_string(gameId) + "|u|" + uid + "|l|-5|t|1|s|" + std::to_string(score) + "|tid|" +
           std::to_string(teamId) + "|tname|" + FieldText(teamName) + "|";
}

std::string CZQLeagueClient::TableRequest(unsigned gameId, const std::string& uid, int start, int teamId,
                                          const char* country) {
    std::string request =
        "g|112|i|" + std::to_string(gameId) + "|u|" + uid + "|p|10|t|1|l|-5|x|" + std::to_string(start) + "|";
    if (teamId >= 0)
        request += "tid|" + std::to_string(teamId) + "|";
    if (country && *country)
        request += "country|" + FieldText(country) + "|";
    return request;
}

void CZQLeagueClient::SubmitScore(uint16_t teamId, const char* teamName, int score) {
    m_waitingKind = 1;
    m_teamId = teamId;
    m_teamName = teamName ? teamName : "";
    m_score = score;
    SendWaiting();
}

void CZQLeagueClient::UpdateScoreTable(int start, int teamId, const char* country) {
    m_waitingKind = 2;
    m_start = start;
    m_filter = teamId;
    m_country = country ? country : "";
    SendWaiting();
}

void CZQLeagueClient::SendWaiting() {
    m_state = kBusy;
    m_outcome = kNone;
    if (!ZYTPlayerSereverConfig::IsLoaded()) {
        if (!m_config) {
            m_config = std::make_unique<ZYTPlayerSereverConfig>(m_version.c_str());
            m_config->RegisterObserver(this);
        }
        int result = -1;
        // A configuration host that cannot be asked leaves the cache of an earlier run.
        if (!m_config->SendGetServerConfig(result) && !m_config->loadConfigFromLocal()) {
            ConfigFailed();
            return;
        }
        if (result == 0) {
            m_phase = kPhaseConfig;
            return;
        }
    }
    if (!m_league) {
        m_league = std::make_unique<CLeagueComponent>(*this);
        m_league->LoadConfig();
        m_league->RegisterObserver(this);
        if (!NamesNoService(m_league->Host()))
            m_league->CreateHttpForService();
    }
    if (!m_league->GetHttp()) {
        XP_DEBUG_OUT("[ZQLeague] no online league service is configured\n");
        End(kFailed, kNoService);
        return;
    }
    m_league->SetUID(m_uid.c_str());
    const unsigned gameId = static_cast<unsigned>(m_league->GetQPX());
    const std::string request = m_waitingKind == 1 ? SubmitRequest(gameId, m_uid, m_teamId, m_teamName.c_str(), m_score)
                                                   : TableRequest(gameId, m_uid, m_start, m_filter, m_country.c_str());
    XP_DEBUG_OUT(m_waitingKind == 1 ? "[SubmitZQLeageuScore] %s\n" : "[GetZQLeageuRanking] %s\n", request.c_str());
    m_phase = kPhaseLeague;
    m_league->SendByGet(request.c_str());
}

void CZQLeagueClient::ConfigFailed() {
    m_phase = kPhaseIdle;
    const bool none = NamesNoService(ZYTPlayerSereverConfig::BootstrapValue("ConfigURL"));
    if (none)
        XP_DEBUG_OUT("[ZQLeague] no online league service is configured\n");
    End(kFailed, none ? kNoService : kLost);
}

void CZQLeagueClient::Update() {
    if (m_phase == kPhaseConfig && m_config)
        m_config->Update();
    else if (m_phase == kPhaseLeague && m_league)
        m_league->Update();
}

void CZQLeagueClient::Cancel() {
    if (m_config)
        m_config->Cancel();
    if (m_league)
        m_league->Cancel();
    m_phase = kPhaseIdle;
    if (m_state == kBusy)
        m_state = kIdle;
}

void CZQLeagueClient::End(State state, Outcome outcome) {
    m_phase = kPhaseIdle;
    m_state = state;
    m_outcome = outcome;
}

void CZQLeagueClient::OnNetworkError() {
    if (m_phase == kPhaseConfig)
        ConfigFailed();
    else
        End(kFailed, kLost);
}

void CZQLeagueClient::OnRequestTimeout(int) {
    if (m_phase == kPhaseConfig)
        ConfigFailed();
    else
        End(kFailed, kLost);
}

void CZQLeagueClient::OnRequestSuccess(int id, const char*, int) {
    if (m_phase == kPhaseConfig && id == 1) {
        SendWaiting();
        return;
    }
    End(kIdle, kDone);
}

void CZQLeagueClient::OnRequestFailure(int id, int code) {
    if (m_phase == kPhaseConfig && id == 1) {
        ConfigFailed();
        return;
    }
    m_errorCode = code;
    End(kFailed, kRefused);
}
