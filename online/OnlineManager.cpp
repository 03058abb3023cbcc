// The online manager's stage slots and the stages' request operations; a stage's state moves only
// through its component's callbacks and its own request operations.
#include "online/OnlineManager.h"

#include "core/Version.h"
#include "online/XPPorting.h"

#include <zlib.h>

#include <new>

// ---- COnlineStage ----

void COnlineStage::Own(std::unique_ptr<ZYTPlayerWebComponent> component) {
    m_component = std::move(component);
    // From here the component's callbacks land in this stage and set m_state and m_errorCode. The
    // stage owns the component, so the observer pointer is given to an object held by the observer
    // itself.
    m_component->RegisterObserver(this);
}

// Update and Cancel use the component without a null test, so each stage's constructor has to call
// Own before the stage is put in a slot.
void COnlineStage::Update() { m_component->Update(); }

void COnlineStage::Cancel() { m_component->Cancel(); }

void COnlineStage::Started(int sent) {
    // A request refused before sending has reported its failure already (state 2): it stays.
    if (sent)
        m_state = kBusy;
}

// ---- COnlineStageConfig ----

COnlineStageConfig::COnlineStageConfig() {
    Own(std::make_unique<ZYTPlayerSereverConfig>(g_szVersion));
    m_component->SetUID("0");
}

void COnlineStageConfig::GetServerConfig() {
    if (ZYTPlayerSereverConfig::IsLoaded())
        return;
    // Busy is set before sending, so that a callback arriving during the send can still replace
    // it.
    m_state = kBusy;
    // This start value becomes the stage's error code if the send fails without storing a code of
    // its own.
    int result = -1;
    const bool sent = Component()->SendGetServerConfig(result);
    // The request counts as under way only when both the return value and the result code agree;
    // the stage then stays busy until a callback ends it. Otherwise the cache is tried below.
    if (sent && result == 0)
        return;
    // Nothing could be asked: the configuration kept from an earlier run stands in.
    if (Component()->loadConfigFromLocal()) {
        m_state = kIdle;
        return;
    }
    XP_DEBUG_OUT("COnlineStageConfig: the configuration cannot be asked for and no cached one stands in\n");
    m_errorCode = result;
    m_state = kFailed;
}

void COnlineStageConfig::Update() {
    // Only a busy stage is polled. A failure is therefore seen in the same call that caused it,
    // and the cache is read once for it, not on each later frame.
    if (m_state != kBusy)
        return;
    m_component->Update();
    // A request that failed without the cache taking over: the cache is tried once more.
    if (m_state == kFailed && !ZYTPlayerSereverConfig::IsLoaded() && Component()->loadConfigFromLocal())
        m_state = kIdle;
}

// ---- COnlineStageLogin ----

COnlineStageLogin::COnlineStageLogin() { Own(std::make_unique<ZYTPlayerLogin>()); }

void COnlineStageLogin::Login(const char* user, const char* password) {
    // The order matters for each request in these stages: busy first, then the send, then Started.
    // A refusal reported from inside the send overwrites busy with failed, and Started(0) leaves
    // that alone; setting busy afterwards would hide the refusal and keep a screen waiting.
    m_state = kBusy;
    Started(Component()->SendLogin(user, password, nullptr, 1, nullptr, "EN", false));
}

void COnlineStageLogin::Logout() {
    m_state = kBusy;
    Started(Component()->SendLogout());
}

// ---- COnlineStageZQLeague ----

COnlineStageZQLeague::COnlineStageZQLeague() {
    Own(std::make_unique<ZYTPlayerZQLeague>());
    m_component->SetUID("0");
}

bool COnlineStageZQLeague::NoService() const {
    // A missing service is final only if the configuration was loaded or the bootstrap file names
    // none either. If the bootstrap names one but the configuration did not arrive, this is false
    // and GetOutcome reports a lost connection.
    return !Component()->HasService() &&
           (ZYTPlayerSereverConfig::IsLoaded() || ZYTPlayerSereverConfig::BootstrapNamesNoService());
}

COnlineStageZQLeague::Outcome COnlineStageZQLeague::GetOutcome() const {
    // Idle is also the state before the first request, so the outcome means something only after
    // one was made.
    if (m_state == kIdle)
        return kDone;
    // Without a service the request was refused before any socket: the game names none, or the
    // configuration naming one could not be had.
    if (!Component()->HasService())
        return NoService() ? kNoService : kLost;
    // Time-outs and network errors leave the error code untouched, and so does starting a request.
    // A code left from an earlier failure would turn a lost connection into a refusal, hence the
    // need for ResetErrorCode before each request.
    return m_errorCode != 0 ? kRefused : kLost;
}

void COnlineStageZQLeague::SubmitScore(unsigned short teamId, const char* teamName, int score) {
    m_state = kBusy;
    Started(Component()->sendSubmitZQLeageuScore(teamId, teamName, score));
}

void COnlineStageZQLeague::UpdateScoreTable(int start, int teamId, const char* country) {
    m_state = kBusy;
    Started(Component()->sendGetZQLeagueRandking(start, teamId, country));
}

// ---- COnlineStageYoutube ----

COnlineStageYoutube::COnlineStageYoutube() {
    Own(std::make_unique<ZYTPlayerYoutube>());
    m_component->SetUID("0");
}

void COnlineStageYoutube::AddVideoInfo(const char* gu, const char* gp, const char* l, const char* vc, bool p,
                                       bool scramble, const char* v) {
    m_state = kBusy;
    Started(Component()->sendAddVideoInfo(gu, gp, l, vc, p, scramble, v));
}

void COnlineStageYoutube::AddVideoData(const void* data, int size) {
    m_state = kBusy;
    if (!data || size <= 0) {
        // The stage calls its own failure callback, so a local refusal ends with the same state
        // and error code as one reported by the component.
        OnRequestFailure(ZYTPlayerYoutube::kData, ZYTPlayerWebComponent::kRefused);
        return;
    }
    // Compressed data can be larger than its source: the buffer takes zlib's bound, once a stage.
    const uLong bound = compressBound(static_cast<uLong>(size));
    // The buffer only grows; a smaller replay later reuses it.
    if (m_videoCapacity < bound) {
        // The non-throwing new gives null when memory runs out. The old buffer is released even
        // then, and the capacity drops to 0, so the next upload tries to allocate again.
        m_videoBuffer.reset(new (std::nothrow) unsigned char[bound]);
        m_videoCapacity = m_videoBuffer ? bound : 0;
    }
    // For compress this is the room available on entry and the compressed length on return. A
    // missing buffer is mapped to Z_MEM_ERROR, so both kinds of memory shortage take the same path
    // below.
    uLongf packed = m_videoCapacity;
    const int result = m_videoBuffer ? compress(m_videoBuffer.get(), &packed, static_cast<const Bytef*>(data),
                                                static_cast<uLong>(size))
                                     : Z_MEM_ERROR;
    if (result != Z_OK) {
        XP_DEBUG_OUT("COnlineStageYoutube: the replay could not be compressed (%d): not sent\n", result);
        OnRequestFailure(ZYTPlayerYoutube::kData,
                         result == Z_MEM_ERROR ? ZYTPlayerYoutube::kNoMemory : ZYTPlayerYoutube::kCompressFailed);
        return;
    }
    m_videoLength = size;
    // What is sent is the compressed length, while m_videoLength keeps the size before
    // compression.
    int length = static_cast<int>(packed);
    Started(Component()->sendAddVideoData(reinterpret_cast<const char*>(m_videoBuffer.get()), length));
}

// ---- COnlineStageDownload ----

COnlineStageDownload::COnlineStageDownload() { Own(std::make_unique<ZQZYTPlayerDownload>()); }

int COnlineStageDownload::CalcProgress(float total) const {
    return Component()->GetReceived() == 0 ? 0 : Component()->CalcProgress(total);
}

// ---- COnlineManager ----

COnlineManager::~COnlineManager() {
    for (auto& stage : m_stages)
        if (stage) {
            // The request is cancelled while its stage still exists as observer; only then is the
            // stage deleted and its slot emptied.
            stage->Cancel();
            stage.reset();
        }
}

void COnlineManager::Create() {
    // The constructor is private, which rules out std::make_unique here.
    if (!s_instance)
        s_instance.reset(new COnlineManager());
    // Does nothing when the slot is already filled, so repeated calls reuse the stage. Either way
    // the slot is occupied afterwards, and the next line may use the config stage without a null
    // test.
    Add(ONLINE_STAGE_CONFIG);
    GetConfigStage()->GetServerConfig();
}

std::unique_ptr<COnlineStage> COnlineManager::CreateStage(ONLINE_STAGE stage) {
    // The typed getters cast a slot's stage without checking, so each case must build the class
    // its getter names. A new stage needs an enum value, a case and a getter that agree.
    switch (stage) {
    case ONLINE_STAGE_CONFIG:
        return std::make_unique<COnlineStageConfig>();
    case ONLINE_STAGE_LOGIN:
        return std::make_unique<COnlineStageLogin>();
    case ONLINE_STAGE_ZQLEAGUE:
        return std::make_unique<COnlineStageZQLeague>();
    case ONLINE_STAGE_YOUTUBE:
        return std::make_unique<COnlineStageYoutube>();
    case ONLINE_STAGE_DOWNLOAD:
        return std::make_unique<COnlineStageDownload>();
    default:
        return nullptr;
    }
}

void COnlineManager::Add(ONLINE_STAGE stage) {
    // An occupied slot keeps its stage, so adding it again does not disturb a running request or
    // its error code.
    if (!s_instance || stage < 0 || stage >= ONLINE_STAGE_COUNT || s_instance->m_stages[stage])
        return;
    s_instance->m_stages[stage] = CreateStage(stage);
}

COnlineStage* COnlineManager::GetStage(ONLINE_STAGE stage) {
    if (!s_instance || stage < 0 || stage >= ONLINE_STAGE_COUNT)
        return nullptr;
    return s_instance->m_stages[stage].get();
}

void COnlineManager::Update() {
    if (!s_instance)
        return;
    for (auto& stage : s_instance->m_stages)
        // A stage's callback may destroy the manager (a screen that leaves): stop then.
        if (stage) {
            stage->Update();
            // The array being walked belongs to the manager, so once that is gone even stepping to
            // the next slot would touch freed memory. The static pointer outlives it and can still
            // be tested.
            if (!s_instance)
                return;
        }
}

bool COnlineManager::IsBusy(ONLINE_STAGE stage) {
    const COnlineStage* s = GetStage(stage);
    // A missing manager or an empty slot counts as not busy, so callers need not test for the
    // stage first.
    return s && s->GetState() == COnlineStage::kBusy;
}

bool COnlineManager::IsBusy() {
    // All slots count, including the configuration request that Create starts.
    for (int i = 0; i < ONLINE_STAGE_COUNT; ++i)
        if (IsBusy(static_cast<ONLINE_STAGE>(i)))
            return true;
    return false;
}
