<% 
sPassword = "%PASSWORD%"

if NOT session("password") = sPassword then
 
    if Request.Form("password") = "" or request.form("password") <> sPassWord then %>
	<html>
	<body>
		<table height=100% width=100%>
			<tr><td align=center valign=middle style="font-family: verdana, arial; font-size: 8pt">
				<b>A password is required to view this gallery.</b><br> Please submit your password below:<BR>
			        <form method="POST" action="<%=request.servervariables("SCRIPT_NAME")%>" name=loginform>
				        <input type="password" size="30" name="password" autocomplete="off" style="font-family: verdana, arial; font-size: 8pt;border-style:solid; border-color:#333333;width:120px;"><p>
				        <input type="submit" style="font-family: verdana, arial; font-size: 8pt" value="Submit"><p>
			        </form>
			</td></tr>
		</table>
        </body>
        </html>
        <%
        response.end
    elseIf Request.Form("password") = sPassword Then 
        session("password") = sPassword
    End If
 
End If
%>
