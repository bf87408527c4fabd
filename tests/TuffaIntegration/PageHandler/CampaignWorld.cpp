/*
 * Defines the class objects from which CampaignWorld constructs its engine, client and viewport.
 */
#include "CampaignWorld.h"

IMPLEMENT_CLASS(UCampaignGameEngine)
IMPLEMENT_CLASS(UCampaignClient)
IMPLEMENT_CLASS(UCampaignViewport)
