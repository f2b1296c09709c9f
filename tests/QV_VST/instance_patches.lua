-- instance_patches.lua - for ardour7-lua: gives each instance of a plug-in on the track its own patch, or reads
-- the patches back after the session was reopened (which restores the plug-in states).
-- Environment: IP_SESSION_DIR, IP_SESSION_NAME, IP_PLUGIN (name as Ardour lists it), IP_MODE (set | get),
-- IP_PARAM (parameter number). Prints "IP_VALUE: <instance> <value>" per instance, then "IP_OK".
local function fail (msg)
	print ("IP_ERROR: " .. msg)
	io.stdout:flush ()
	os.exit (2)
end

local dir, name = os.getenv ("IP_SESSION_DIR"), os.getenv ("IP_SESSION_NAME")
local plugin, mode = os.getenv ("IP_PLUGIN"), os.getenv ("IP_MODE")
local param = tonumber (os.getenv ("IP_PARAM") or "0")
if not AudioEngine:set_backend ("None (Dummy)", "", "") then fail ("no dummy backend") end
local s = load_session (dir, name)
if not s then fail ("load_session failed") end

local instances = {}
for route in Session:get_routes ():iter () do
	local i = 0
	while true do
		local p = route:nth_processor (i)
		if p:isnil () then break end
		local pi = p:to_insert ()
		if not pi:isnil () and pi:plugin (0):name () == plugin then instances[#instances + 1] = p end
		i = i + 1
	end
end
if #instances < 2 then fail ("expected two instances of " .. plugin .. ", found " .. #instances) end

for n, p in ipairs (instances) do
	if mode == "set" then
		-- Distinct, exactly representable settings: one quarter and three quarters of the range.
		ARDOUR.LuaAPI.set_processor_param (p, param, n == 1 and 0.25 or 0.75)
	end
	local value = ARDOUR.LuaAPI.get_processor_param (p, param, true)
	print (string.format ("IP_VALUE: %d %.4f", n, value))
end
if mode == "set" then Session:save_state ("", false, false, false, false, false) end
print ("IP_OK")
io.stdout:flush ()
os.exit (0)
