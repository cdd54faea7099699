-- The set-up script's deb-src entry, derived from the machine's apt sources.
local check = dofile ( "lib/check.lua" )

local function derive ( release )
	local pipe = io.popen ( "VEXO_APT_DIR=\"$PWD/fixtures/apt\" VEXO_RELEASE=" .. release .. " bash ../../scripts/setup.sh --deb-src 2>&1" )
	local text = pipe:read ( "*a" )
	pipe:close ()
	return text
end

check.run ( "setup_sources", {

	{ "every entry of this release becomes a deb-src entry with the same URIs, suites, components and key", function ()
		check.equal ( derive ( "bookworm" ), table.concat ({
			"Types: deb-src",
			"URIs: http://one.example/debian",
			"Suites: bookworm",
			"Components: main contrib",
			"Signed-By: /keys/one.gpg",
			"",
			"Types: deb-src",
			"URIs: http://two.example/debian",
			"Suites: bookworm bookworm-updates",
			"Components: main",
			"Signed-By: /keys/two.gpg",
			"",
			"Types: deb-src",
			"URIs: http://two.example/debian-security",
			"Suites: bookworm-security",
			"Components: main non-free",
			"",
		}, "\n" ))
	end },

	{ "a machine with no entry of the release is told so", function ()
		check.contains ( derive ( "trixie" ), "no Debian (trixie) entry" )
	end },
})
